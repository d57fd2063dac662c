#pragma once
// A horizontal slider: a value between minValue and maxValue, shown by a fill
// rect growing from the left and a handle at the value's place. A press on
// the slider puts the value under the finger, and dragging along x moves it
// (drags start on the slider itself, so a slider inside a scroll list takes
// its drags rather than scrolling the list).
//
// Setting up: fillRect is stretched over the left part of its parent (the
// fill area), so its anchors are owned by the slider; handleRect is pinned at
// the value's place in its parent (the handle area), its anchors' x owned by
// the slider. The touch is measured against the handle's parent, else the
// fill's parent, else the slider's own rect.
//
// Values are clamped to [minValue, maxValue] and, with wholeNumbers, rounded
// to the nearest whole number. onValueChanged reports every change.
//
// What it deliberately does not do: vertical or right-to-left directions,
// keeping the offset between the finger and the handle's centre, keyboard steps.
#include "engine/Core/Event.h"
#include "engine/UI/Selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds, for wholeNumbers) and raises onValueChanged when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range: 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // The rect a touch is measured against.
    RectTransform* TrackRect() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void Start() override;

private:
    float Constrained(float value) const;
    void FollowPointer(Vec2 screenPoint);
    void ShowValue();

    float value_ = 0;
};

}  // namespace engine
