#pragma once
// Start-up: registers every module by name in ascending initOrder, fills the
// references between modules, views and tabs, and initialises the modules
// marked for it. Runs once, when its scene object is created.
//
// The registry belongs to the scene whose Startup filled it: a new Startup
// (the game scene loaded again) starts it afresh, and it empties when that
// Startup is destroyed with its scene. It holds handles, so a module
// destroyed on its own simply drops out of it.
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Handle.h"
#include "Modules/Module.h"

namespace Tessil {

// The game's modules in the order they start, first to last: an Init may rely on the modules
// above it having run (the language before every screen, the dialog stack before the tab bar
// before the screens, so the first home screen finds the tab bar listening, and the player's
// identity before the screens too, so it hears the home screen's first showing). The scene builders
// give each module its value from here; modules of equal value start in the scene's order.
namespace InitOrder {
enum : int {
    Main,
    Audio,
    Maps,
    Board,
    Bacteria,
    Match,
    Input,
    AI,
    Language,
    Store,
    Ads,
    Leaderboard,
    Social,
    Effects,
    Dialog,
    UI,
    View,
    Console,
    Settings,
    Tutorial,
    Overlay,
    Analytics,
    Network,  // last: every module has subscribed to the sign-in's events before it starts one
};
}

// The registry of modules by name; enumerates in insertion order. Written only by Startup.
class ModuleRegistry final : public engine::Service {
public:
    explicit ModuleRegistry(engine::Engine&) {}
    // The registered modules that still live, in registration order.
    std::vector<std::pair<std::string, Modules::Module*>> Modules() const;
    Modules::Module* Find(std::string_view name) const;

private:
    friend class Startup;
    void Clear() { modules_.clear(); }

    std::vector<std::pair<std::string, engine::Handle<Modules::Module>>> modules_;
    uint64_t filledBy_ = 0;  // the id of the Startup's object that filled it
};

class Startup : public engine::Component {
public:
    // Registers the given modules (every loaded one, active or not) into the engine's registry, in
    // ascending initOrder; equal values keep the order of the list.
    static void RegisterModules(engine::Engine& engine, std::vector<Modules::Module*> modules);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Tessil
