#pragma once
// The modules of who the player is and what the game reports about play: the
// player's identity (name, icon, the record kept on the device, news) and the
// analytics. Call BuildSocial after BuildInterface and before the Startup
// object is created.
#include "engine/Core/Engine.h"

namespace Tessil::Modules {
class ModuleAnalytics;
class ModuleSocial;
}

namespace Tessil::Scene {

struct SocialScene {
    Modules::ModuleSocial* social = nullptr;
    Modules::ModuleAnalytics* analytics = nullptr;
};

SocialScene BuildSocial(engine::Engine& engine);

}  // namespace Tessil::Scene
