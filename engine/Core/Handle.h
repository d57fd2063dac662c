#pragma once
// A reference to a scene object or one of its components that can tell the
// target is gone. It holds the object's id (ids are never reused) and is
// resolved through the engine's id map, so a stale handle never touches
// freed memory. Work that finishes later - on a worker thread, after a
// network answer - carries a Handle and reaches its target through
// Engine::PostTo, which drops the work quietly when the target was destroyed
// in the meantime.
//
// A handle may be copied on any thread, but only resolved (Get) on the main
// thread, and it must not outlive its Engine.
#include <cstdint>
#include <type_traits>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Lifetime.h"

namespace engine {

class Engine;
// The live (not destroyed) object of that id, else nullptr.
GameObject* FindLiveObject(const Engine& engine, uint64_t id);

template <class T>
class Handle {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T>,
                  "a handle refers to a scene object or a component");

public:
    Handle() = default;
    explicit Handle(T* target) {
        if (!target) return;
        target_ = target;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            engine_ = &target->engine();
            objectId_ = target->id();
        } else {
            engine_ = &target->engine();
            objectId_ = target->gameObject().id();
            component_ = target->lifetime().Token();
        }
    }

    // The target while it lives; nullptr once it (or its object) was destroyed.
    T* Get() const {
        if (!engine_ || !FindLiveObject(*engine_, objectId_)) return nullptr;
        if constexpr (!std::is_base_of_v<GameObject, T>) {
            // The object lives on, but the component may have been removed from it.
            if (!component_.IsAlive()) return nullptr;
        }
        return target_;
    }
    explicit operator bool() const { return Get() != nullptr; }
    uint64_t objectId() const { return objectId_; }

private:
    Engine* engine_ = nullptr;
    uint64_t objectId_ = 0;
    T* target_ = nullptr;         // dereferenced only after the checks above
    LifetimeToken component_;     // components only
};

template <class T>
Handle<T> HandleTo(T* target) {
    return Handle<T>(target);
}
template <class T>
Handle<T> HandleTo(T& target) {
    return Handle<T>(&target);
}

}  // namespace engine
