#pragma once
// A behaviour attached to a GameObject. The engine calls, in this order:
// Awake (once, when the object is first active), OnEnable (each time it
// becomes active and enabled), Start (once, before its first Update), Update
// (every frame while active and enabled), OnDisable, and OnDestroy.
#include "engine/Core/Lifetime.h"
#include "engine/Core/Routine.h"

namespace engine {

class Engine;
class GameObject;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Routines run on this component and stop with it (deactivated or destroyed).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);  // clears the handle
    void StopAllRoutines();

    // Ends when the component is destroyed (or its object is): events forget its handlers then.
    const Lifetime& lifetime() const { return lifetime_; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    Lifetime lifetime_;
};

}  // namespace engine
