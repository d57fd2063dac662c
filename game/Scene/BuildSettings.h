#pragma once
// The settings dialog and its module on the game's canvas: language, sound
// effects, music, the tutorial and support, laid out for the 1080x1920
// portrait canvas in the art kit's panel, switches and buttons.
//
// The dialog is laid out by the builder of its row (Scene/Screens.h); call
// BuildSettings for its module after BuildInterface and before the Startup
// object is created.
#include "engine/Core/Engine.h"
#include "Scene/BuildInterface.h"

namespace Tessil::Modules {
class ModuleSettings;
}

namespace Tessil::UI {
class View;
namespace Dialogs {
class DialogSettings;
}
}

namespace Tessil::Scene {

struct SettingsScene {
    Modules::ModuleSettings* settings = nullptr;
    UI::Dialogs::DialogSettings* dialog = nullptr;
};

struct ScreenContext;

SettingsScene BuildSettings(engine::Engine& engine, const InterfaceScene& ui);
void BuildSettingsDialog(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
