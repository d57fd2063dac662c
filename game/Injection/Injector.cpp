/*
 * Runs two passes, views into modules first and then the slots of each target. Both passes get the
 * loaded objects from the engine and compare dynamic types with typeid, so an object of a derived
 * class does not pass for its base. A reference that stays empty only produces a log line, and the
 * pass goes on.
 */
#include "Injection/Injector.h"

#include <typeinfo>

#include "Modules/ModuleWithView.h"
#include "UI/View.h"

namespace Tessil::Injection {

void Injector::Inject(const std::vector<engine::Component*>& targets) {
    InjectViewsOfModules();
    for (engine::Component* target : targets) InjectFields(*target);
}

void Injector::InjectViewsOfModules() {
    const auto views = engine_.FindObjectsOfType<UI::View>();
    for (Modules::ModuleWithViewBase* module : engine_.FindObjectsOfType<Modules::ModuleWithViewBase>()) {
        const std::type_info& wanted = module->ViewType();
        for (UI::View* view : views)
            if (typeid(*view) == wanted) module->SetViewObject(view);
        if (!module->View()) ReportEmpty(typeid(*module), wanted);
    }
}

void Injector::InjectFields(engine::Component& target) {
    auto* injectable = dynamic_cast<Injectable*>(&target);
    // A target that has no slots to offer is skipped without a log line.
    if (!injectable) return;
    const auto& slots = injectable->InjectSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        void* found = slots[i]->FindFirst(engine_);
        if (!found) {
            if (!slots[i]->IsFilled() && !slots[i]->IsOptional()) ReportEmpty(typeid(target), slots[i]->Type());
            continue;
        }
        // The same field of every loaded object of the target's exact class.
        for (Injectable* other : engine_.FindObjectsOfType<Injectable>()) {
            if (typeid(*other) != typeid(target)) continue;
            // Index i names the same slot only because the classes are equal, and the size test
            // covers an object with a shorter list.
            if (i < other->InjectSlots().size()) other->InjectSlots()[i]->Assign(found);
        }
    }
}

void Injector::ReportEmpty(const std::type_info& owner, const std::type_info& wanted) {
    engine_.log().Error("[Injection] " + Modules::ShortClassName(owner) + ": no " + Modules::ShortClassName(wanted) +
                        " to inject");
}

}  // namespace Tessil::Injection
