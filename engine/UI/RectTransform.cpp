/*
 * Computes the local rect of a UI object and its transform to the screen by walking up the parents
 * to a root canvas. Nothing is cached: each query runs the walk again, so it reflects the current
 * anchors, scales and parents. Points are tested by inverting the transform, bounds by sending the
 * corners through it.
 */
#include "engine/UI/RectTransform.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/UI/Canvas.h"

namespace engine {

UIFrame RectTransform::ComputeFrame(const UIFrame& parent) const {
    const Rect& p = parent.rect;
    const Vec2 lo{p.x + p.width * anchorMin.x, p.y + p.height * anchorMin.y};
    const Vec2 hi{p.x + p.width * anchorMax.x, p.y + p.height * anchorMax.y};
    const Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    const GameObject& o = gameObject();
    // The place of the pivot in the parent's local units. The pivot is also applied to the span
    // between the anchors, so with equal anchors that term is zero.
    const Vec2 at{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x + o.localPosition.x,
                  lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y + o.localPosition.y};
    UIFrame f;
    f.canvasScale = parent.canvasScale;
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Applied right to left: scale, rotate, move to the pivot's place, then the parent's own way
    // to the screen. The local origin is the pivot, which is why scaling and turning leave it in
    // place.
    f.toScreen = parent.toScreen * Affine2::Translate(at) * Affine2::Rotate(o.localRotation) *
                 Affine2::Scale({o.localScale.x, o.localScale.y});
    return f;
}

UIFrame RectTransform::FrameOf(const GameObject& object) {
    // A root canvas ends the recursion before any RectTransform on the same object is looked at.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootFrame();
    const UIFrame parent = object.parent() ? FrameOf(*object.parent()) : Canvas::DefaultFrame(object.engine());
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->ComputeFrame(parent);
    return parent;
}

UIFrame RectTransform::Frame() const { return FrameOf(gameObject()); }
Rect RectTransform::rect() const { return Frame().rect; }
Vec2 RectTransform::size() const {
    const Rect r = rect();
    return {r.width, r.height};
}
Rect RectTransform::ScreenRect() const { return ScreenBounds(Frame()); }
bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const { return FrameContains(Frame(), screenPoint); }

bool RectTransform::ScreenToLocalPoint(Vec2 screenPoint, Vec2& local) const {
    const auto inverse = Frame().toScreen.Inverse();
    if (!inverse) return false;
    local = inverse->Apply(screenPoint);
    return true;
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

Rect ScreenBounds(const UIFrame& frame) {
    const Rect& r = frame.rect;
    const Vec2 c[4] = {frame.toScreen.Apply({r.x, r.y}), frame.toScreen.Apply({r.x + r.width, r.y}),
                       frame.toScreen.Apply({r.x + r.width, r.y + r.height}), frame.toScreen.Apply({r.x, r.y + r.height})};
    // After a turn or the y flip any corner can be the outermost, so all four are compared.
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool FrameContains(const UIFrame& frame, Vec2 screenPoint) {
    const Rect& r = frame.rect;
    if (r.width <= 0 || r.height <= 0) return false;
    const auto inverse = frame.toScreen.Inverse();
    if (!inverse) return false;
    // Testing in local space keeps a turned rect exact, where its screen bounds would also accept
    // points in the empty corners. Points on an edge count as inside.
    const Vec2 p = inverse->Apply(screenPoint);
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine
