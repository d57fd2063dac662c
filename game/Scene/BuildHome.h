#pragma once
// The home screen and the map list on the game's canvas, laid out for the
// 1080x1920 portrait canvas (the builders of their rows in Scene/Screens.h),
// and the modules whose figures the home screen shows: the wallet and the
// leaderboard (the rank).
//
// Call BuildHome before the Startup object is created, so start-up
// registers, injects and initialises the wallet with the others.
#include "engine/Core/Engine.h"
#include "Scene/BuildInterface.h"

namespace Tessil::Modules {
class ModuleAds;
class ModuleLeaderboard;
class ModuleStore;
}

namespace Tessil::UI {
class View;
}

namespace Tessil::Scene {

struct HomeScene {
    Modules::ModuleStore* store = nullptr;
    Modules::ModuleLeaderboard* leaderboard = nullptr;
    Modules::ModuleAds* ads = nullptr;
};

struct ScreenContext;

HomeScene BuildHome(engine::Engine& engine);

// The gear button opens the settings dialog of the scene; without one it is hidden.
void BuildHomeScreen(const ScreenContext& context, UI::View& view);
void BuildMapList(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
