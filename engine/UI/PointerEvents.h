#pragma once
// What the EventSystem tells UI components about the touch it routes. A
// component takes part by deriving from the handler interfaces it needs;
// the EventSystem finds handlers by walking up from the graphic under the
// touch to the first object that has one (so a Text inside a Button sends
// the press to the Button).
//
//   down      the touch began on it
//   up        the touch that began on it ended (anywhere)
//   click     ... and ended on it again, without turning into a drag
//   enter/exit the touch that began on it moved off it and back
//   drag      begin/drag/end on the nearest drag handler once the touch
//             moved dragThreshold pixels (scroll lists, sliders)
//   scroll    the mouse wheel turned over it (the nearest scroll handler)
#include "engine/Core/Math.h"

namespace engine {

class GameObject;
class Graphic;

struct PointerEventData {
    int fingerId = 0;
    Vec2 position;       // logical screen pixels, now
    Vec2 pressPosition;  // where the touch began
    Vec2 delta;          // movement since the last event
    GameObject* pointerPress = nullptr;  // the object that took the press
    GameObject* pointerDrag = nullptr;   // the object that takes the drag
    Graphic* pressGraphic = nullptr;     // the graphic hit when the touch began
    bool eligibleForClick = false;
    bool dragging = false;
    Vec2 scrollDelta;  // wheel notches of a scroll event: y up (away from the user), x right
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine
