/*
 * Turns the three buttons into events and adapts the dialog to the kind of match. Showing it does
 * not pause anything; only hiding it touches the match's pause state, by clearing it.
 */
#include "UI/Dialogs/DialogPause.h"

#include "engine/UI/Button.h"
#include "Extensions.h"
#include "Modules/Match/ModuleMatch.h"

namespace Tessil::UI::Dialogs {

DialogPause::DialogPause() : match(this) { Skippable = true; }

void DialogPause::Awake() {
    Dialog::Awake();
    if (btnHome) Extensions::SetClickAction(*btnHome, [this] { OnHomeClicked.Raise(); });
    if (btnRestart) Extensions::SetClickAction(*btnRestart, [this] { OnRestartClicked.Raise(); });
    if (btnContinue) Extensions::SetClickAction(*btnContinue, [this] { OnContinueClicked.Raise(); });
}

void DialogPause::Show() {
    Dialog::Show();
    // Without a match module this counts as local: Restart shows and the warning does not.
    const bool online = match && match->IsOnlineMatch();
    if (btnRestart) btnRestart->gameObject().SetActive(!online);
    if (goLeaveWarning) goLeaveWarning->SetActive(online);
}

void DialogPause::Hide() {
    Dialog::Hide();
    if (match) match->Pause(false);
}

}  // namespace Tessil::UI::Dialogs
