/*
 * Stacks children in a column and skips the work while nothing it watches has changed.
 * LayoutIfNeeded compares a fingerprint of settings, size and children with the one stored by the
 * last Layout, while LayoutNow goes straight to Layout. Layout measures the children, lets a
 * ContentSizeFitter resize the group, shares out spare height and places the children, in that
 * order, because the spare height depends on the resized rect.
 */
#include "engine/UI/VerticalLayoutGroup.h"

#include <algorithm>
#include <bit>

#include "engine/Core/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/ContentSizeFitter.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/RectTransform.h"

namespace engine {

namespace {

// A disabled LayoutElement counts as none, so neither its heights nor its ignoreLayout apply.
const LayoutElement* ElementOf(const GameObject& child) {
    const auto* e = child.GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}

bool TakesPart(const GameObject& child) {
    if (!child.activeSelf() || child.IsDestroyed() || !child.GetComponent<RectTransform>()) return false;
    const LayoutElement* e = ElementOf(child);
    return !e || !e->ignoreLayout;
}

// Comparing bit patterns lets a NaN equal itself, so it cannot force a layout at each traversal.
uint64_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace

std::vector<uint64_t> VerticalLayoutGroup::Fingerprint(float width, float height) const {
    std::vector<uint64_t> f;
    f.reserve(12 + gameObject().children().size() * 9);
    for (float v : {padding.left, padding.right, padding.top, padding.bottom, spacing, width, height}) f.push_back(Bits(v));
    f.push_back((childControlWidth ? 1u : 0u) | (childControlHeight ? 2u : 0u) | (childForceExpandHeight ? 4u : 0u));
    const auto* fitter = gameObject().GetComponent<ContentSizeFitter>();
    f.push_back(fitter && fitter->enabled() && fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize);
    for (const GameObject* child : gameObject().children()) {
        // Ids go in by child order, so reordering the children also causes a new layout.
        f.push_back(child->id());
        if (!TakesPart(*child)) continue;  // an inactive child counts by its presence alone
        const auto* rt = child->GetComponent<RectTransform>();
        // Only vertical values are watched: after changing just a child's x anchors or width, call
        // SetDirty to have childControlWidth set them again.
        for (float v : {rt->anchorMin.y, rt->anchorMax.y, rt->pivot.y, rt->sizeDelta.y}) f.push_back(Bits(v));
        if (const LayoutElement* e = ElementOf(*child)) {
            f.push_back(Bits(e->preferredHeight));
            f.push_back(Bits(e->minHeight));
        }
    }
    return f;
}

void VerticalLayoutGroup::LayoutIfNeeded(const UIFrame& parent) {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect own = rt->ComputeFrame(parent).rect;
    if (!dirty_ && Fingerprint(own.width, own.height) == fingerprint_) return;
    Layout(parent);
}

void VerticalLayoutGroup::LayoutNow() {
    const GameObject* up = gameObject().parent();
    Layout(up ? RectTransform::FrameOf(*up) : Canvas::DefaultFrame(engine()));
}

void VerticalLayoutGroup::Layout(const UIFrame& parent) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    UIFrame frame = rt->ComputeFrame(parent);

    struct Entry {
        RectTransform* rt;
        float height;
    };
    std::vector<Entry> entries;
    float total = padding.top + padding.bottom;
    for (GameObject* child : gameObject().children()) {
        if (!TakesPart(*child)) continue;
        auto* childRt = child->GetComponent<RectTransform>();
        float height = childRt->ComputeFrame(frame).rect.height;
        if (childControlHeight) {
            if (const LayoutElement* e = ElementOf(*child)) {
                // A negative preferredHeight or minHeight means not set. Preferred 30 with minimum
                // 40 gives 40.
                if (e->preferredHeight >= 0) height = e->preferredHeight;
                if (e->minHeight >= 0) height = std::max(height, e->minHeight);
            }
        }
        height = std::max(0.0f, height);
        total += height + (entries.empty() ? 0 : spacing);
        entries.push_back({childRt, height});
    }
    preferredHeight_ = total;

    const auto* fitter = gameObject().GetComponent<ContentSizeFitter>();
    if (fitter && fitter->enabled() && fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize) {
        const float anchorSpan = (rt->anchorMax.y - rt->anchorMin.y) * parent.rect.height;
        // sizeDelta is added to the anchor span: anchors 0 and 1 in a parent 300 high with a total
        // of 200 give -100. The frame is recomputed because the spare height and the fingerprint
        // need the new size.
        rt->sizeDelta.y = total - anchorSpan;
        frame = rt->ComputeFrame(parent);
    }
    if (childControlHeight && childForceExpandHeight && !entries.empty()) {
        const float extra = std::max(0.0f, frame.rect.height - total) / static_cast<float>(entries.size());
        for (Entry& e : entries) e.height += extra;
    }

    const float side = padding.left + padding.right;
    float y = padding.top;
    for (const Entry& e : entries) {
        RectTransform& c = *e.rt;
        // Pinned to the top edge, so the child's height is its sizeDelta and y counts down from the top.
        c.anchorMin.y = c.anchorMax.y = 1;
        c.sizeDelta.y = e.height;
        // Places the pivot, not the top edge: at y 10, a child 40 high with pivot 0.5 gets -(10 +
        // 20) = -30.
        c.anchoredPosition.y = -(y + (1 - c.pivot.y) * e.height);
        if (childControlWidth) {
            c.anchorMin.x = 0;
            c.anchorMax.x = 1;
            c.sizeDelta.x = -side;
            // With padding 10 left and 20 right and pivot 0.5, x is 10 - 15 = -5, which leaves 10
            // free on the left and 20 on the right.
            c.anchoredPosition.x = padding.left - c.pivot.x * side;
        }
        y += e.height + spacing;
    }
    dirty_ = false;
    // Taken after the children are placed, since the layout itself writes values the fingerprint
    // covers; an earlier one would no longer match at the next check.
    fingerprint_ = Fingerprint(frame.rect.width, frame.rect.height);
}

}  // namespace engine
