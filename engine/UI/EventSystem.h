#pragma once
// Routes one touch at a time to the UI, each frame in EarlyUpdate (after
// Input has turned the platform's events into this frame's touches, before
// any component's Update sees them).
//
// The routed touch is the first one that begins while no other is routed;
// other fingers are ignored until it ends. When it begins, the canvases are
// hit-tested front first (canvases by sortOrder descending, each through its
// GraphicRaycaster) and the front-most graphic takes the touch: it goes to
// the first object at or above that graphic with a pointer handler (see
// PointerEvents.h). A front-most graphic with no handler above it still
// takes the touch, and nothing behind it gets it.
//
// It must come after Input in the service list: its constructor creates
// Input if nobody has yet. Create the Window before both.
//
// The mouse wheel goes, in the frame it turns, to the nearest scroll handler
// at or above the front-most graphic under the pointer, pressed or not.
//
// What it deliberately does not do: hover highlighting for a mouse that is
// not pressed, keyboard or gamepad navigation between controls, gestures of
// several fingers.
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/UI/PointerEvents.h"

namespace engine {

class Graphic;

class EventSystem final : public Service {
public:
    explicit EventSystem(Engine& engine);

    float dragThreshold = 10;  // logical pixels a touch moves before it becomes a drag

    // Every raycast target under the point on every canvas, front-most first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;
    bool IsPointerOverUI(Vec2 screenPoint) const { return !RaycastAll(screenPoint).empty(); }
    // The object holding the routed touch's press, if any.
    GameObject* currentPress() const { return tracking_ ? data_.pointerPress : nullptr; }

    void EarlyUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    void Begin(int fingerId, Vec2 position);
    void Move(Vec2 position);
    void End(Vec2 position, bool canceled);
    void Scroll(Vec2 position, Vec2 notches);
    GameObject* HoveredHandlerObject(Vec2 position, Graphic** graphic = nullptr) const;

    Engine& engine_;
    bool tracking_ = false;
    bool inside_ = false;
    PointerEventData data_;
};

}  // namespace engine
