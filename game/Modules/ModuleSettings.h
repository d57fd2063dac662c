#pragma once
// Owns the settings dialog and wires its controls to the modules that do the
// work: the name field to a rename by the player's identity, the id's button
// to a copy on the clipboard, the sound switches to the audio, the language
// button to the next language, the tutorial button to a replay of the
// tutorial, the support button to a support e-mail opened in the mail
// application, and the social-network button to the social link (it waits,
// not skippable, until the connection or the sign-in answers).
//
// The name may be edited once the player is signed in, and not while a rename
// waits for its answer.
#include <functional>
#include <string>

#include "engine/Core/Event.h"
#include "Modules/ModuleWithView.h"
#include "UI/Dialogs/DialogSettings.h"

namespace Tessil::UI::Views {
class ViewPopup;
}

namespace Tessil::Modules {

class ModuleAudio;
class ModuleLanguage;
class ModuleNetwork;
class ModuleSocial;
class ModuleTutorial;

class ModuleSettings : public ModuleWithView<UI::Dialogs::DialogSettings> {
public:
    ModuleSettings();

    // Scene settings.
    std::string supportAddress = "support@bacteria.game";
    std::string signedInPlayerId;  // the signed-in player's, for the copy and the support mail
    // Replays the tutorial: the tutorial module's by default; with neither the button is hidden.
    std::function<void()> playTutorial;

    engine::Event<const std::string&> OnRenameRequested;
    // The social-network button, while the network is not connected (the link answers).
    engine::Event<> OnFacebookClicked;

    void SetSFX(bool on);
    void SetMusic(bool on);
    // The next language of the list, after the last the first.
    void ChangeLanguage();
    // Opens a support e-mail about reason (a text id) with the player's message and id, through
    // the engine's outside world (which only records it in tests and scripted runs).
    void ContactSupport(const std::string& reason, const std::string& message, const std::string& playerId = "");

    // The mailto: link ContactSupport opens.
    std::string SupportLink(const std::string& reason, const std::string& message, const std::string& playerId);

    // The player id goes on the clipboard and a notice says so.
    void CopyPlayerId();
    // The signed-in player's name and id in the dialog; the name becomes editable.
    void ShowSignedInPlayer(const std::string& nickname, const std::string& playerId);

protected:
    void OnInit() override;

private:
    void RequestRename(const std::string& requested);
    void LinkSocialNetwork();

    Injection::Inject<ModuleAudio> audio;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleSocial> social;
    Injection::Inject<UI::Views::ViewPopup> popup;
    Injection::Inject<ModuleLanguage> language;
    Injection::Inject<ModuleTutorial> tutorial;
};

}  // namespace Tessil::Modules
