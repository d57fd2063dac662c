#pragma once
// A module that owns a screen. The injector gives it the view object whose
// class is exactly T.
#include <typeinfo>

#include "Modules/Module.h"
#include "UI/View.h"

namespace Tessil::Modules {

// The non-generic part, which the injector works with.
class ModuleWithViewBase : public Module {
public:
    UI::View* View() const { return view; }
    virtual const std::type_info& ViewType() const = 0;
    void SetViewObject(UI::View* v) { view = v; }

protected:
    UI::View* view = nullptr;
};

// What a screen-owning module derives from directly.
template <class T>
class ModuleWithView : public ModuleWithViewBase {
public:
    T* View() const { return dynamic_cast<T*>(view); }
    const std::type_info& ViewType() const override { return typeid(T); }
};

}  // namespace Tessil::Modules
