#pragma once
// The settings dialog and its module on the game's canvas: language, sound
// effects, music, the tutorial and support, laid out for the 1080x1920
// portrait canvas in the art kit's panel, switches and buttons.
//
// Call it after BuildInterface and before the Startup object is created;
// give its dialog to BuildHome so the home screen's gear button opens it.
#include "engine/Core/Engine.h"
#include "Scene/BuildInterface.h"

namespace Tessil::Modules {
class ModuleSettings;
}

namespace Tessil::UI::Dialogs {
class DialogSettings;
}

namespace Tessil::Scene {

struct SettingsScene {
    Modules::ModuleSettings* settings = nullptr;
    UI::Dialogs::DialogSettings* dialog = nullptr;
};

SettingsScene BuildSettings(engine::Engine& engine, const InterfaceScene& ui);

}  // namespace Tessil::Scene
