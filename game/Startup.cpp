#include "Startup.h"

#include <algorithm>

#include "Injection/Injector.h"
#include "UI/Tab.h"
#include "UI/View.h"

namespace Tessil {

std::vector<std::pair<std::string, Modules::Module*>> ModuleRegistry::Modules() const {
    std::vector<std::pair<std::string, Modules::Module*>> live;
    live.reserve(modules_.size());
    for (auto& [key, handle] : modules_)
        if (Modules::Module* module = handle.Get()) live.emplace_back(key, module);
    return live;
}

Modules::Module* ModuleRegistry::Find(std::string_view name) const {
    for (auto& [key, handle] : modules_)
        if (key == name) return handle.Get();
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
        registry.modules_.emplace_back(module->name, engine::HandleTo(module));
    }
}

void Startup::Awake() {
    engine::Engine& e = engine();
    e.time().targetFrameRate = 60;
    // A scene loaded again brings its own modules; the previous scene's are going or gone.
    ModuleRegistry& own = e.Get<ModuleRegistry>();
    own.Clear();
    own.filledBy_ = gameObject().id();
    RegisterModules(e, e.FindObjectsOfType<Modules::Module>());

    std::vector<engine::Component*> targets;
    const ModuleRegistry& registry = e.Get<ModuleRegistry>();
    for (auto& [key, module] : registry.Modules()) targets.push_back(module);
    for (UI::View* view : e.FindObjectsOfType<UI::View>()) targets.push_back(view);
    for (UI::Tab* tab : e.FindObjectsOfType<UI::Tab>()) targets.push_back(tab);
    Injection::Injector(e).Inject(targets);

    // A copy: an Init may destroy a module, which then drops out of the registry.
    const auto modules = registry.Modules();
    for (auto& [key, module] : modules)
        if (module->initOnStart) module->Init();
}

void Startup::OnDestroy() {
    // Destroyed with its scene: the registry must not outlive what it points to. Another scene's
    // Startup may have taken the registry over already; then it is that scene's.
    auto* registry = engine().FindService<ModuleRegistry>();
    if (registry && registry->filledBy_ == gameObject().id()) {
        registry->Clear();
        registry->filledBy_ = 0;
    }
}

}  // namespace Tessil
