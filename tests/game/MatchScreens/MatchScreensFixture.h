#pragma once
// The whole game scene with the match's screens (overlay, pause dialog,
// game-over screen) and the overlay and tutorial modules added, started up
// as the game starts them, on a manual clock.
#include <string>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Match/GameFixture.h"
#include "Injection/Injector.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleOverlay.h"
#include "Modules/ModuleTutorial.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleView.h"
#include "Scene/BuildMatchScreens.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogPause.h"
#include "UI/PlayerInfo.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::Testing {

class MatchScreensFixture : public GameFixture {
protected:
    void AddToScene() override { screens = scene.matchScreens; }

    UI::Views::ViewOverlay& Overlay() { return *scene.interface.overlay; }
    UI::Views::ViewGameover& Gameover() { return *scene.interface.gameover; }
    UI::Dialogs::DialogCustom& MessageBox() { return *scene.interface.dialogCustom; }
    std::string Local(const std::string& id) { return scene.language->GetLocal(id); }
    static bool Shown(const engine::Component* component) {
        return component && component->gameObject().activeInHierarchy();
    }
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
    static void Press(engine::Button* button) { button->onClick.Raise(); }
    // Plays Blue's only copy and lets Red answer, so the game-over screen comes quickly.
    void FinishMatch(Match::Types kind) {
        Play("1-2", kind);
        Move(0, 0, 1, 0);
        Wait(1.5);
    }

    Scene::MatchScreens screens;
};

}  // namespace Tessil::Testing
