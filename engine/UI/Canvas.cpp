/*
 * Walks a canvas's object tree and hands each enabled graphic to a visitor, together with its
 * frame and the opacity, touch settings and clip gathered on the way down. Drawing is one such
 * visitor: it skips what cannot be seen and sets the clip before each graphic that has one. Frames
 * start from the screen size and the canvas scale, and each RectTransform derives its own from its
 * parent's.
 */
#include "engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"
#include "engine/Render/DrawList.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/VerticalLayoutGroup.h"

namespace engine {

namespace {

// At a scale of 0.5 on a 540x960 screen the rect is 1080x1920 units, and the canvas point (0,
// 1920) lands on pixel (0, 960 - 0.5 * 1920) = (0, 0), the top left corner.
UIFrame ScreenFrame(Vec2 screen, float scale) {
    UIFrame f;
    f.canvasScale = scale;
    f.rect = {0, 0, screen.x / scale, screen.y / scale};
    // Canvas units, origin bottom left, y up -> pixels, origin top left, y down.
    f.toScreen = {scale, 0, 0, -scale, 0, screen.y};
    return f;
}

// What a subtree takes from the objects above it.
struct Inherited {
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
};

// Rects that do not meet give a size of zero, never a negative one: x from 0 to 100 against 150 to
// 200 would be -50 wide and is cut to 0.
Rect Overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The inherited state comes by value, so what an object changes reaches its own graphics and its
// children but not its siblings. All components are read before the first graphic is visited, so
// the order of a group, a mask and a graphic on one object does not matter.
void VisitObject(const GameObject& object, const UIFrame& parent, Inherited in, bool root, const Canvas& canvas,
                 const std::function<void(const GraphicVisit&)>& visitor) {
    if (!object.activeSelf() || object.IsDestroyed()) return;
    const RectTransform* rt = nullptr;
    const RectMask* mask = nullptr;
    VerticalLayoutGroup* layout = nullptr;
    for (const auto& c : object.components()) {
        if (!rt) rt = dynamic_cast<const RectTransform*>(c.get());
        if (!mask) mask = dynamic_cast<const RectMask*>(c.get());
        if (!layout) layout = dynamic_cast<VerticalLayoutGroup*>(c.get());
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (!group || !group->enabled()) continue;
        // Starting afresh covers the group settings only; the clip from the masks above still
        // applies.
        if (group->ignoreParentGroups) {
            in.alpha = group->alpha;
            in.blocks = group->blocksRaycasts;
            in.interactable = group->interactable;
        } else {
            in.alpha *= group->alpha;
            in.blocks = in.blocks && group->blocksRaycasts;
            in.interactable = in.interactable && group->interactable;
        }
    }
    // The layout may resize this object (fitting its content) as well as place its children.
    if (layout && layout->enabled()) layout->LayoutIfNeeded(parent);
    // The root canvas fills the screen whatever its own RectTransform says. An object without a
    // RectTransform passes its parent's frame on.
    const UIFrame frame = root ? canvas.RootFrame() : rt ? rt->ComputeFrame(parent) : parent;
    if (mask && mask->enabled()) {
        const Rect bounds = ScreenBounds(frame);
        in.clip = in.clipped ? Overlap(in.clip, bounds) : bounds;
        in.clipped = true;
    }
    for (const auto& c : object.components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        // The frame and the clip are locals of this call, so a visitor must copy them if it needs
        // them later.
        if (graphic && graphic->enabled()) visitor({*graphic, frame, in.alpha, in.blocks, in.interactable, in.clipped ? &in.clip : nullptr});
    }
    // Snapshot: a visitor may not change the hierarchy, but the list must stay valid if it does.
    const std::vector<GameObject*> children = object.children();
    for (const GameObject* child : children) VisitObject(*child, frame, in, false, canvas, visitor);
}

}  // namespace

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
    // A size of zero or less has no usable logarithm, and callers divide by the result, so fall
    // back to 1.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float byWidth = std::log2(screen.x / reference.x), byHeight = std::log2(screen.y / reference.y);
    // Blending the logarithms gives a geometric mean: with width at half the reference, height
    // equal to it and a match of 0.5, the scale is 2^-0.5, about 0.71, not 0.75.
    return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(LogicalScreenSize(engine()), referenceResolution, matchWidthOrHeight); }

Vec2 Canvas::Size() const {
    const Vec2 screen = LogicalScreenSize(engine());
    const float s = ScaleFactor();
    return {screen.x / s, screen.y / s};
}

bool Canvas::IsRoot() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

UIFrame Canvas::RootFrame() const { return ScreenFrame(LogicalScreenSize(engine()), ScaleFactor()); }

UIFrame Canvas::DefaultFrame(const Engine& engine) {
    const Vec2 screen = LogicalScreenSize(engine);
    return ScreenFrame(screen, ScaleFactorFor(screen, {1080, 1920}, 0));
}

void Canvas::Visit(const std::function<void(const GraphicVisit&)>& visitor) const {
    // The traversal checks only each object's own active flag, so inactive parents above the
    // canvas have to be ruled out here.
    if (!gameObject().activeInHierarchy()) return;
    if (IsRoot()) return VisitObject(gameObject(), {}, {}, true, *this, visitor);
    VisitObject(gameObject(), RectTransform::FrameOf(*gameObject().parent()), {}, false, *this, visitor);
}

void Canvas::BuildDrawList(DrawList& list) const {
    Visit([&](const GraphicVisit& v) {
        if (v.alpha <= 0) return;
        if (!v.clip) {
            // The list keeps its clip between graphics, so one left by an earlier masked graphic
            // must be removed.
            list.ClearClip();
            return v.graphic.Populate(list, v.frame, v.alpha);
        }
        const Rect shown = Overlap(*v.clip, ScreenBounds(v.frame));
        if (shown.width <= 0 || shown.height <= 0) return;  // scrolled out of the viewport
        list.SetClip(*v.clip);
        v.graphic.Populate(list, v.frame, v.alpha);
    });
    list.ClearClip();
}

}  // namespace engine
