#include "engine/UI/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/VerticalLayoutGroup.h"

namespace engine {

namespace {

// How far content that is `over` units past an edge is shown: less and less as it goes on.
float Rubber(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result starts at 0.55 of the pull and approaches viewSize without reaching it: in a view
    // of 1000, a pull of 100 shows about 52 and a pull of 1000 about 355.
    const float shown = (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize;
    return over < 0 ? -shown : shown;
}

Rect BoundsIn(const UIFrame& of, const Affine2& toLocal) {
    const Rect& r = of.rect;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height}}) {
        const Vec2 p = toLocal.Apply(of.toScreen.Apply(corner));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const { return viewport ? viewport : gameObject().GetComponent<RectTransform>(); }

void ScrollRect::Start() {
    RectTransform* view = ViewRect();
    if (view && !view->gameObject().GetComponent<RectMask>()) view->gameObject().AddComponent<RectMask>();
}

void ScrollRect::OnDisable() {
    // Update neither eases back nor glides while dragging_ is set, so a drag cut off by disabling
    // must not survive until the list is enabled again.
    dragging_ = false;
    velocity_ = {};
}

bool ScrollRect::GetBounds(Bounds& b) const {
    const RectTransform* view = ViewRect();
    if (!content || !view) return false;
    // Rows may have just been added: the content's size must be current before it is measured.
    if (auto* layout = content->gameObject().GetComponent<VerticalLayoutGroup>(); layout && layout->enabled())
        if (const GameObject* up = content->gameObject().parent()) layout->LayoutIfNeeded(RectTransform::FrameOf(*up));
    const UIFrame viewFrame = view->Frame();
    const auto toLocal = viewFrame.toScreen.Inverse();
    // A viewport scaled to nothing has no local space to measure in; callers then leave the
    // content unconstrained or report their defaults.
    if (!toLocal) return false;
    b.view = viewFrame.rect;
    b.content = BoundsIn(content->Frame(), *toLocal);
    return true;
}

// y is up: a positive correction moves the content up.
Vec2 ScrollRect::OffsetFor(const Bounds& b, Vec2 shift) const {
    // The shift lets a caller test a position it has not applied yet, since the bounds were
    // measured at the present one.
    const Rect c{b.content.x + shift.x, b.content.y + shift.y, b.content.width, b.content.height};
    const Rect& v = b.view;
    Vec2 offset;
    if (horizontal) {
        if (c.width <= v.width || c.x > v.x) offset.x = v.x - c.x;  // fits, or pulled right past its start
        else if (c.x + c.width < v.x + v.width) offset.x = v.x + v.width - (c.x + c.width);
    }
    if (vertical) {
        const float cTop = c.y + c.height, vTop = v.y + v.height;
        // Vertical alignment goes by the top edges, because y is up and lists start at the top.
        // Content that fits is pinned there, whichever way it has moved.
        if (c.height <= v.height || cTop < vTop) offset.y = vTop - cTop;  // fits, or pulled down past its start
        else if (c.y > v.y) offset.y = v.y - c.y;
    }
    return offset;
}

Vec2 ScrollRect::OutOfBounds() const {
    Bounds b;
    return GetBounds(b) ? OffsetFor(b, {}) : Vec2{};
}

bool ScrollRect::PointerInView(Vec2 screenPoint, Vec2& local) const {
    const RectTransform* view = ViewRect();
    return view && view->ScreenToLocalPoint(screenPoint, local);
}

void ScrollRect::MoveContentTo(Vec2 position) {
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    content->anchoredPosition = position;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !content || !PointerInView(data.pressPosition, pointerStart_)) return;
    dragging_ = true;
    velocity_ = {};
    // From where the touch began, so the movement under the threshold is not lost.
    contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    Vec2 local;
    if (!dragging_ || !content || !PointerInView(data.position, local)) return;
    // The goal is always taken from the start of the drag. Adding to the current position instead
    // would feed the rubber band's shortened movement back into the next event.
    Vec2 goal = contentStart_ + (local - pointerStart_);
    Bounds b;
    if (GetBounds(b)) {
        const Vec2 offset = OffsetFor(b, goal - content->anchoredPosition);
        if (elasticity > 0) {
            // The offset first takes the goal back to the edge, then Rubber adds the shortened
            // pull. For a pull of 100 past the left edge in a view 1000 wide, the offset is -100
            // and Rubber gives 52, so the content shows 52 past the edge.
            goal.x += offset.x + Rubber(-offset.x, b.view.width);
            goal.y += offset.y + Rubber(-offset.y, b.view.height);
        } else {
            goal = goal + offset;
        }
    }
    MoveContentTo(goal);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !content || dragging_) return;
    Vec2 turn = data.scrollDelta;
    if (!vertical && horizontal && turn.x == 0) turn = {-turn.y, 0};  // the wheel of a sideways list
    // Turning the wheel away from the user shows what is above: the content goes down.
    const Vec2 shift{-turn.x * scrollSensitivity, -turn.y * scrollSensitivity};
    Bounds b;
    if (!GetBounds(b)) return;
    // Never past an edge, and no rubber band: the list stays where the wheel left it.
    const Vec2 inside = OffsetFor(b, {});
    if (inside.x != 0 || inside.y != 0) return;  // still easing back from a drag
    velocity_ = {};
    MoveContentTo(content->anchoredPosition + shift + OffsetFor(b, shift));
}

void ScrollRect::Update() {
    if (!content) return;
    const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    Vec2 position = content->anchoredPosition;
    Bounds b;
    const bool measured = GetBounds(b);  // lays the content out too, on the first frame as on any other
    if (dt > 0 && !dragging_ && measured) {
        const Vec2 offset = OffsetFor(b, {});
        // The exponential makes the easing independent of frame rate: two steps of half the length
        // cover the same share as one whole step. With elasticity 0.1 and a frame of 0.016 s,
        // about 47% of the way is covered.
        const float back = elasticity > 0 ? 1 - std::exp(-dt * 4 / elasticity) : 1;  // ~98% home after `elasticity`
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&velocity_.x, &velocity_.y};
        const float off[2] = {offset.x, offset.y};
        const float viewSize[2] = {b.view.width, b.view.height};
        for (int axis = 0; axis < 2; ++axis) {
            // Easing by a share of the distance would never quite arrive, so the last half unit is
            // covered in one step.
            if (off[axis] != 0) {  // past an edge: ease back
                *vel[axis] = 0;
                *pos[axis] += std::abs(off[axis]) < 0.5f ? off[axis] : off[axis] * back;
            } else if (inertia && *vel[axis] != 0) {
                *vel[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                // The decay alone would never reach zero, so a glide below one unit per second is
                // ended here.
                if (std::abs(*vel[axis]) < 1) *vel[axis] = 0;
                *pos[axis] += *vel[axis] * dt;
            } else {
                *vel[axis] = 0;
            }
        }
        // A glide that runs past an edge overshoots only as far as the rubber band lets it.
        const Vec2 after = OffsetFor(b, position - content->anchoredPosition);
        const float afterOff[2] = {after.x, after.y};
        for (int axis = 0; axis < 2; ++axis) {
            // Only an axis that crossed an edge in this very step is corrected; one that was
            // already outside has been eased above. With its velocity cleared, the next Update
            // starts easing the overshoot back.
            if (off[axis] != 0 || afterOff[axis] == 0) continue;
            *pos[axis] += afterOff[axis] + (elasticity > 0 ? Rubber(-afterOff[axis], viewSize[axis]) : 0);
            *vel[axis] = 0;
        }
        MoveContentTo(position);
    }
    // Read again because this is the position really applied: MoveContentTo keeps the old value on
    // an axis that does not scroll.
    position = content->anchoredPosition;
    if (dragging_ && inertia && dt > 0 && hasLastPosition_) {
        // The speed at release is a smoothed recent speed, so one jittery frame does not fling the list.
        const Vec2 now = (position - lastPosition_) * (1 / dt);
        // The weight grows with the frame time: 0.16 for a frame of 0.016 s, and from 0.1 s
        // upwards the new speed replaces the old one entirely.
        velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
    }
    // Comparing with the previous Update also catches moves made by drags and the setters, and
    // merges several in one frame into one event. The first Update only records a position.
    if (hasLastPosition_ && !(position == lastPosition_))
        onValueChanged.Raise({horizontalNormalizedPosition(), verticalNormalizedPosition()});
    lastPosition_ = position;
    hasLastPosition_ = true;
}

float ScrollRect::verticalNormalizedPosition() const {
    Bounds b;
    if (!GetBounds(b) || b.content.height <= b.view.height) return 1;
    // With a view from -500 to 500 and content 1500 high, a content bottom at -500 gives 0 and one
    // at -1000 gives 1. The value is not clamped, so it leaves 0..1 while the content is past an
    // edge.
    return (b.view.y - b.content.y) / (b.content.height - b.view.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
    Bounds b;
    if (!GetBounds(b) || b.content.height <= b.view.height) return;
    const float bottom = b.view.y - std::clamp(t, 0.0f, 1.0f) * (b.content.height - b.view.height);
    // Moving by the difference, rather than setting a position, works for any anchors and pivot of
    // the content.
    content->anchoredPosition.y += bottom - b.content.y;
    velocity_.y = 0;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Bounds b;
    if (!GetBounds(b) || b.content.width <= b.view.width) return 0;
    return (b.view.x - b.content.x) / (b.content.width - b.view.width);
}

void ScrollRect::SetHorizontalNormalizedPosition(float t) {
    Bounds b;
    if (!GetBounds(b) || b.content.width <= b.view.width) return;
    // At 0 the left edges meet; at 1 the content lies left by all of its excess width, so the
    // right edges meet.
    const float left = b.view.x - std::clamp(t, 0.0f, 1.0f) * (b.content.width - b.view.width);
    content->anchoredPosition.x += left - b.content.x;
    velocity_.x = 0;
}

}  // namespace engine
