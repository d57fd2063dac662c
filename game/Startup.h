#pragma once
// Start-up: registers every module by name in ascending initOrder, fills the
// references between modules, views and tabs, and initialises the modules
// marked for it. Runs once, when its scene object is created.
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "Modules/Module.h"

namespace Tessil {

// The registry of modules by name; enumerates in insertion order. Written only by Startup.
class ModuleRegistry final : public engine::Service {
public:
    explicit ModuleRegistry(engine::Engine&) {}
    const std::vector<std::pair<std::string, Modules::Module*>>& Modules() const { return modules_; }
    Modules::Module* Find(std::string_view name) const;

private:
    friend class Startup;
    std::vector<std::pair<std::string, Modules::Module*>> modules_;
};

class Startup : public engine::Component {
public:
    // Registers the given modules (every loaded one, active or not) into the engine's registry.
    static void RegisterModules(engine::Engine& engine, std::vector<Modules::Module*> modules);

protected:
    void Awake() override;
};

}  // namespace Tessil
