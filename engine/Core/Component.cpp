/*
 * Switches a component on and off and passes its routines to the engine's runner, which files them
 * under the component so they can be stopped together. The object pointer may still be null, so
 * most methods check it first.
 */
#include "engine/Core/Component.h"

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"

namespace engine {

Engine& Component::engine() const { return gameObject_->engine(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the callback, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->IsDestroyed()) {
        if (gameObject_)
            engine().log().Warning("Routine not started: object '" + gameObject_->name + "' is inactive");
        return {};
    }
    return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && gameObject_) engine().routines().Stop(handle);
    // Cleared even when there was nothing to stop, so the caller holds no stale handle.
    handle = {};
}

void Component::StopAllRoutines() {
    if (gameObject_) engine().routines().StopAll(this);
}

}  // namespace engine
