#pragma once
// A scroll list: `content` (a RectTransform, a direct child of `viewport`)
// moves under the finger, vertically and/or horizontally, and is kept inside
// the viewport: content smaller than the viewport sits at its top left;
// larger content may move until its far edge meets the viewport's.
//
// Feel: past an edge the content follows the finger less and less (a rubber
// band), and on release eases back within about `elasticity` seconds
// (0: a hard stop at the edge). Released while moving, it glides on
// (inertia), keeping `decelerationRate` of its speed per second, and a glide
// that reaches an edge overshoots a little and eases back. Time is real
// time, so lists scroll while the game is paused.
//
// The viewport (the scroll list's own rect when null) clips the content: Start
// gives it a RectMask if it has none, so rows outside it are neither drawn
// nor touched. Rows may be Buttons: a touch that moves past the EventSystem's
// drag threshold scrolls the list and releases the button without a click.
// Give the viewport or the list a Graphic (a transparent UIImage will do) so
// drags in the gaps between rows reach the list.
//
// Normalized positions: verticalNormalizedPosition is 1 at the top and 0 at
// the bottom; horizontalNormalizedPosition is 0 at the left and 1 at the
// right. Content that fits reads 1 (vertical) and 0 (horizontal).
//
// The mouse wheel moves the content by `scrollSensitivity` canvas units a
// notch, at once and never past an edge; a list that scrolls only
// sideways takes the wheel's turns as sideways too.
//
// What it deliberately does not do: scroll bars, paging or snapping to
// rows, content that is scaled or rotated against the viewport.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Math.h"
#include "engine/UI/PointerEvents.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: this object's RectTransform
    bool horizontal = false;
    bool vertical = true;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 120;  // canvas units a wheel notch moves the content
    Event<Vec2> onValueChanged;  // (horizontal, vertical) normalized position, whenever the content moved

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);

    Vec2 velocity() const { return velocity_; }  // canvas units per second
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    RectTransform* ViewRect() const;
    // The correction that would bring the content inside the viewport (zero when inside), in canvas units.
    Vec2 OutOfBounds() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Bounds {
        Rect view, content;  // in the viewport's local units
    };
    bool GetBounds(Bounds& b) const;
    Vec2 OffsetFor(const Bounds& b, Vec2 shift) const;
    bool PointerInView(Vec2 screenPoint, Vec2& local) const;
    void MoveContentTo(Vec2 position);

    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 velocity_;
    Vec2 lastPosition_;
    bool hasLastPosition_ = false;
};

}  // namespace engine
