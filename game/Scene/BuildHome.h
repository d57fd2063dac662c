#pragma once
// The home screen and the map list on the game's canvas, and the wallet
// module whose figures the home screen shows. Fills the bare ViewHome and
// ViewMaps objects that BuildInterface made, laid out for the 1080x1920
// portrait canvas.
//
// Call it after BuildInterface and before the Startup object is created,
// so start-up registers, injects and initialises the wallet with the others.
#include "engine/Core/Engine.h"
#include "Scene/BuildInterface.h"

namespace Tessil::Modules {
class ModuleStore;
}

namespace Tessil::UI::Dialogs {
class DialogSettings;
}

namespace Tessil::Scene {

struct HomeScene {
    Modules::ModuleStore* store = nullptr;
};

// settings: the dialog the home screen's gear button opens; none hides the button.
HomeScene BuildHome(engine::Engine& engine, const InterfaceScene& ui, UI::Dialogs::DialogSettings* settings = nullptr);

}  // namespace Tessil::Scene
