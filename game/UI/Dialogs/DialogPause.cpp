#include "UI/Dialogs/DialogPause.h"

#include "engine/UI/Button.h"
#include "Modules/Match/ModuleMatch.h"

namespace Tessil::UI::Dialogs {

DialogPause::DialogPause() : match(this) { Skippable = true; }

void DialogPause::Awake() {
    Dialog::Awake();
    if (btnHome) btnHome->onClick.Subscribe([this] { OnHomeClicked.Raise(); }, this);
    if (btnRestart) btnRestart->onClick.Subscribe([this] { OnRestartClicked.Raise(); }, this);
    if (btnContinue) btnContinue->onClick.Subscribe([this] { OnContinueClicked.Raise(); }, this);
}

void DialogPause::Show() {
    Dialog::Show();
    const bool online = match && match->IsOnlineMatch();
    if (btnRestart) btnRestart->gameObject().SetActive(!online);
    if (goLeaveWarning) goLeaveWarning->SetActive(online);
}

void DialogPause::Hide() {
    Dialog::Hide();
    if (match) match->Pause(false);
}

}  // namespace Tessil::UI::Dialogs
