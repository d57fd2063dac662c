#pragma once
// Injection of references between modules, views and tabs.
//
//   class ModuleMatch : public Module {
//       Inject<ModuleBoard> board;          // filled by the Injector at start-up
//   };
//   ModuleMatch::ModuleMatch() : board(this) {}   // in the .cpp, where ModuleBoard is complete
//
// An Inject<T> field registers itself with its owner when the owner is
// constructed, in declaration order, so the Injector can walk an object's
// fields without a hand-written wiring list. It is filled with the first
// loaded object of type T (inactive ones included) and then never changes.
// The field is given its owner in the owner's constructor, defined where T is
// a complete type (the owner's .cpp), because filling looks objects up by T.
// There is no default constructor, so a field left out of the constructor's
// initialiser list does not compile.
//
// A field the Injector cannot fill is reported as an error, naming its owner's
// class and its type: a reference that stays empty is a scene fault, not a
// choice. A field whose object may rightly be missing says so in its owner's
// constructor, `field(this, Injection::Optional)`, and is then left empty quietly.
#include <typeinfo>
#include <vector>

#include "engine/Core/Engine.h"

namespace Tessil::Injection {

// A field as the Injector sees it: a way to find its object and a place to put it.
// Plain function pointers rather than virtuals, so a field's type may be incomplete
// wherever the owner's class is merely declared.
class InjectSlot {
public:
    void* FindFirst(engine::Engine& engine) const { return find_(engine); }  // the first loaded T, or null
    void Assign(void* object) { object_ = object; }
    bool IsFilled() const { return object_ != nullptr; }
    bool IsOptional() const { return optional_; }
    const std::type_info& Type() const { return *type_; }  // T

protected:
    InjectSlot() = default;
    ~InjectSlot() = default;
    void* (*find_)(engine::Engine&) = nullptr;
    const std::type_info* type_ = nullptr;
    void* object_ = nullptr;
    bool optional_ = false;
};

// Marks a field whose object may be absent from the scene without that being a fault.
struct OptionalTag {};
inline constexpr OptionalTag Optional{};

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
    explicit Inject(Injectable* owner) {
        find_ = &FindFirstOf;
        type_ = &typeid(T);
        owner->slots_.push_back(this);
    }
    Inject(Injectable* owner, OptionalTag) : Inject(owner) { optional_ = true; }
    Inject(const Inject&) = delete;
    Inject& operator=(const Inject&) = delete;

    T* get() const { return static_cast<T*>(object_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return get(); }

    // For tests and hand-built scenes.
    void Set(T* object) { object_ = object; }

private:
    static void* FindFirstOf(engine::Engine& engine) { return engine.FindObjectOfType<T>(); }
};

}  // namespace Tessil::Injection
