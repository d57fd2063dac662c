#include "Startup.h"

#include <algorithm>

#include "Injection/Injector.h"
#include "UI/Tab.h"
#include "UI/View.h"

namespace Tessil {

Modules::Module* ModuleRegistry::Find(std::string_view name) const {
    for (auto& [key, module] : modules_)
        if (key == name) return module;
    return nullptr;
}

void Startup::RegisterModules(engine::Engine& engine, std::vector<Modules::Module*> modules) {
    // Stable: modules of equal initOrder start in the scene's order, the same on every run.
    std::stable_sort(modules.begin(), modules.end(),
              [](const Modules::Module* a, const Modules::Module* b) { return a->initOrder < b->initOrder; });
    ModuleRegistry& registry = engine.Get<ModuleRegistry>();
    for (Modules::Module* module : modules) {
        if (module->name.empty()) {
            engine.log().Error(Modules::ShortClassName(typeid(*module)) + ": Module name field is empty.");
            return;  // neither this module nor any later one is registered
        }
        if (registry.Find(module->name)) {
            engine.log().Error("Already has: " + module->name);
            continue;
        }
        registry.modules_.emplace_back(module->name, module);
    }
}

void Startup::Awake() {
    engine::Engine& e = engine();
    e.time().targetFrameRate = 60;
    RegisterModules(e, e.FindObjectsOfType<Modules::Module>());

    std::vector<engine::Component*> targets;
    const ModuleRegistry& registry = e.Get<ModuleRegistry>();
    for (auto& [key, module] : registry.Modules()) targets.push_back(module);
    for (UI::View* view : e.FindObjectsOfType<UI::View>()) targets.push_back(view);
    for (UI::Tab* tab : e.FindObjectsOfType<UI::Tab>()) targets.push_back(tab);
    Injection::Injector(e).Inject(targets);

    // Copy: an Init may not change the registry, but be safe against it.
    const auto modules = registry.Modules();
    for (auto& [key, module] : modules)
        if (module->initOnStart) module->Init();
}

}  // namespace Tessil
