/*
 * Holds a number within a range and mirrors it in the anchors of a fill and a handle. Touches
 * become a fraction of the track's width, and pass through the same setter as values from code, so
 * both are constrained, shown and reported alike.
 */
#include "engine/UI/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/UI/RectTransform.h"

namespace engine {

float Slider::Constrained(float value) const {
    // Sorting the ends allows minValue above maxValue, which std::clamp must not be given.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(value)) value = lo;  // a NaN would stick and poison every later step
    value = std::clamp(value, lo, hi);
    // Rounding can leave the range: between 0.5 and 2.7, the value 2.6 rounds to 3 and is brought
    // back to 2.
    if (wholeNumbers) value = std::clamp(std::round(value), std::ceil(lo), std::floor(hi));
    return value;
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrained(value);
    ShowValue();
}

void Slider::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // The comparison uses the constrained value, so asking for 5 when already at a maximum of 1
    // raises nothing.
    if (value_ != before) onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

RectTransform* Slider::TrackRect() const {
    auto parentRect = [](const RectTransform* rt) -> RectTransform* {
        if (!rt || !rt->gameObject().parent()) return nullptr;
        return rt->gameObject().parent()->GetComponent<RectTransform>();
    };
    if (RectTransform* r = parentRect(handleRect)) return r;
    if (RectTransform* r = parentRect(fillRect)) return r;
    return gameObject().GetComponent<RectTransform>();
}

void Slider::ShowValue() {
    const float t = normalizedValue();
    if (fillRect) {
        // Only the x anchors are written, which leaves the vertical layout to whoever set it up.
        fillRect->anchorMin = {0, fillRect->anchorMin.y};
        fillRect->anchorMax = {t, fillRect->anchorMax.y};
    }
    if (handleRect) {
        handleRect->anchorMin = {t, handleRect->anchorMin.y};
        handleRect->anchorMax = {t, handleRect->anchorMax.y};
    }
}

void Slider::FollowPointer(Vec2 screenPoint) {
    if (!IsInteractable()) return;
    const RectTransform* track = TrackRect();
    Vec2 local;
    if (!track || !track->ScreenToLocalPoint(screenPoint, local)) return;
    const Rect r = track->rect();
    if (r.width <= 0) return;
    // Local x counts from the pivot, so the left edge is subtracted: on a track 200 wide with a
    // centred pivot, x 50 gives (50 + 100) / 200 = 0.75.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::Start() {
    Selectable::Start();
    SetValueWithoutNotify(value_);  // the range may have been set after the value
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    FollowPointer(data.position);
}

void Slider::OnBeginDrag(PointerEventData& data) { FollowPointer(data.position); }
void Slider::OnDrag(PointerEventData& data) { FollowPointer(data.position); }

}  // namespace engine
