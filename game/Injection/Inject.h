#pragma once
// Injection of references between modules, views and tabs.
//
//   class ModuleMatch : public Module {
//       Inject<ModuleBoard> board{this};   // filled by the Injector at start-up
//   };
//
// An Inject<T> field registers itself with its owner when the owner is
// constructed, in declaration order, so the Injector can walk an object's
// fields without a hand-written wiring list. It is filled with the first
// loaded object of type T (inactive ones included) and then never changes.
// The owner's constructor must be defined where T is a complete type (the
// owner's .cpp), because filling looks objects up by T.
#include <typeinfo>
#include <vector>

#include "engine/Core/Engine.h"

namespace Tessil::Injection {

class InjectSlot {
public:
    virtual ~InjectSlot() = default;
    virtual void* FindFirst(engine::Engine& engine) const = 0;  // the first loaded T, or null
    virtual void Assign(void* object) = 0;
};

// Base of everything that has [Inject] fields.
class Injectable {
public:
    virtual ~Injectable() = default;
    const std::vector<InjectSlot*>& InjectSlots() const { return slots_; }

private:
    template <class T>
    friend class Inject;
    std::vector<InjectSlot*> slots_;
};

template <class T>
class Inject final : public InjectSlot {
public:
    explicit Inject(Injectable* owner) { owner->slots_.push_back(this); }
    Inject(const Inject&) = delete;
    Inject& operator=(const Inject&) = delete;

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }

    // For tests and hand-built scenes.
    void Set(T* object) { object_ = object; }

    void* FindFirst(engine::Engine& engine) const override { return engine.FindObjectOfType<T>(); }
    void Assign(void* object) override { object_ = static_cast<T*>(object); }

private:
    T* object_ = nullptr;
};

}  // namespace Tessil::Injection
