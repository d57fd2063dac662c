#pragma once
// The match's screens on the game's canvas: the in-match overlay with its
// two player blocks, emote panel, alerts and pause and skip buttons, the
// pause dialog, the game-over screen with its title, ribbons, coin stats
// and buttons, and the two modules that drive them (ModuleOverlay and
// ModuleTutorial), laid out for the 1080x1920 portrait canvas.
//
// The screens and the pause dialog are laid out by the builders of their
// rows (Scene/Screens.h); call BuildMatchScreens for the modules after
// BuildInterface and before the Startup object is created.
#include "engine/Core/Engine.h"
#include "Scene/BuildInterface.h"

namespace Tessil::Modules {
class ModuleAI;
class ModuleOverlay;
class ModuleTutorial;
}

namespace Tessil::UI {
class View;
namespace Dialogs {
class DialogPause;
}
}

namespace Tessil::Scene {

struct MatchScreensOptions {
    bool autoStartTutorial = true;  // the first run opens the tutorial; scripted runs turn it off
};

struct MatchScreens {
    Modules::ModuleOverlay* overlay = nullptr;
    Modules::ModuleTutorial* tutorial = nullptr;
    UI::Dialogs::DialogPause* pause = nullptr;
};

// ai gets the art kit's bot avatar; it may be null.
MatchScreens BuildMatchScreens(engine::Engine& engine, const InterfaceScene& ui, Modules::ModuleAI* ai,
                               const MatchScreensOptions& options = {});

struct ScreenContext;
void BuildOverlayScreen(const ScreenContext& context, UI::View& view);
void BuildGameoverScreen(const ScreenContext& context, UI::View& view);
void BuildPauseDialog(const ScreenContext& context, UI::View& view);

}  // namespace Tessil::Scene
