#pragma once
// The pause dialog of local matches: Home, Restart and Continue. Hiding it,
// by any path, resumes the match. Online matches cannot pause; there it
// shows a leave warning instead of Restart.
//
// The buttons only raise their events; what each does is bound where the
// scene is built.
#include "UI/Dialog.h"

namespace engine {
class Button;
}

namespace Tessil::Modules {
class ModuleMatch;
}

namespace Tessil::UI::Dialogs {

class DialogPause : public Dialog {
public:
    DialogPause();

    // Scene settings.
    engine::GameObject* goLeaveWarning = nullptr;
    engine::Button* btnHome = nullptr;
    engine::Button* btnRestart = nullptr;
    engine::Button* btnContinue = nullptr;

    engine::Event<> OnHomeClicked;
    engine::Event<> OnRestartClicked;
    engine::Event<> OnContinueClicked;

    void Show() override;
    void Hide() override;

protected:
    void Awake() override;

private:
    Injection::Inject<Modules::ModuleMatch> match;
};

}  // namespace Tessil::UI::Dialogs
