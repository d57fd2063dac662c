/*
 * Hands the typed name and password to the social client and shows the problem text that comes
 * back. The waiting flag ties the steps together: Submit sets it, and the reply, Update or Hide
 * clears it. Update recognizes a finished sign-in by the client no longer having a login pending.
 */
#include "UI/Dialogs/DialogSocialSignIn.h"

#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "platform/Social/SocialClient.h"

namespace Tessil::UI::Dialogs {

void DialogSocialSignIn::Awake() {
    Skippable = true;
    if (inpPassword) inpPassword->masked = true;
    if (btnSignIn) Extensions::SetClickAction(*btnSignIn, [this] { Submit(false); });
    if (btnCreate) Extensions::SetClickAction(*btnCreate, [this] { Submit(true); });
    if (btnCancel) Extensions::SetClickAction(*btnCancel, [this] { Hide(); });
    Dialog::Awake();
}

void DialogSocialSignIn::Prompt(const platform::SocialLoginPrompt&) {
    // A new prompt starts without the last problem or password, while the typed name stays.
    SetProblem("");
    if (inpPassword) {
        inpPassword->masked = true;
        inpPassword->SetTextWithoutNotify("");
    }
    Show();
}

void DialogSocialSignIn::Submit(bool createAccount) {
    // Further taps are dropped until the first attempt is answered.
    if (waiting || !inpName || !inpPassword) return;
    waiting = true;
    SetLoading(true);
    engine().Get<platform::SocialClient>().SubmitLogin(inpName->text(), inpPassword->text(), createAccount,
                                                       [this](const std::string& why) {
                                                           waiting = false;
                                                           SetLoading(false);
                                                           SetProblem(why);
                                                       });
}

void DialogSocialSignIn::SetProblem(const std::string& text) {
    problem = text;
    if (txtProblem) txtProblem->text = text;
}

void DialogSocialSignIn::Update() {
    // The client has its answer (a working sign-in): the network's app closes.
    if (IsVisible() && waiting && !engine().Get<platform::SocialClient>().LoginPending()) {
        waiting = false;
        SetLoading(false);
        // Uses the base Hide, since the login is already settled and there is nothing to cancel.
        Dialog::Hide();
    }
}

void DialogSocialSignIn::Hide() {
    // Cleared before the login is cancelled, so Update cannot take the cancelled login for an
    // accepted one.
    waiting = false;
    SetLoading(false);
    Dialog::Hide();
    platform::SocialClient& client = engine().Get<platform::SocialClient>();
    if (client.LoginPending()) client.CancelLogin();
}

}  // namespace Tessil::UI::Dialogs
