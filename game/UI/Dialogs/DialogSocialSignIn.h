#pragma once
// The social network's sign-in, standing in for the network's own app: a name
// and a password, Sign in, Create account and Cancel. It opens when the
// network's client asks for a sign-in (its login presenter) and closes when
// the client has its answer; a refusal (a wrong password, a taken name) is
// said on the dialog and the player may try again. Closing it any other way
// (the back key) cancels the sign-in, so the waiting game always hears back.
#include <string>

#include "platform/Social/SocialClient.h"
#include "UI/Dialog.h"

namespace engine {
class Button;
class InputField;
class Text;
}

namespace Tessil::UI::Dialogs {

class DialogSocialSignIn : public Dialog {
public:
    // Scene settings.
    engine::InputField* inpName = nullptr;
    engine::InputField* inpPassword = nullptr;
    engine::Text* txtProblem = nullptr;
    engine::Button* btnSignIn = nullptr;
    engine::Button* btnCreate = nullptr;
    engine::Button* btnCancel = nullptr;

    // Opens for a sign-in the network's client asks for (its login presenter, set by ModuleSocial).
    void Prompt(const platform::SocialLoginPrompt& prompt);
    void Hide() override;
    const std::string& Problem() const { return problem; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Submit(bool createAccount);
    void SetProblem(const std::string& text);

    std::string problem;
    bool waiting = false;
};

}  // namespace Tessil::UI::Dialogs
