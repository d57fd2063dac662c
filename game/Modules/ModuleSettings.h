#pragma once
// Owns the settings dialog and wires its controls to the modules that do the
// work: the sound switches to the audio, the language button to the next
// language, the tutorial button to a replay of the tutorial, and the support
// button to a support e-mail opened in the mail application.
//
// Not here yet: renaming the player, the player id and the social-network
// link, which need a signed-in account.
#include <functional>
#include <string>

#include "Modules/ModuleWithView.h"
#include "UI/Dialogs/DialogSettings.h"

namespace Tessil::Modules {

class ModuleAudio;
class ModuleLanguage;
class ModuleTutorial;

class ModuleSettings : public ModuleWithView<UI::Dialogs::DialogSettings> {
public:
    ModuleSettings();

    // Scene settings.
    std::string supportAddress = "support@bacteria.game";
    // Replays the tutorial: the tutorial module's by default; with neither the button is hidden.
    std::function<void()> playTutorial;

    void SetSFX(bool on);
    void SetMusic(bool on);
    // The next language of the list, after the last the first.
    void ChangeLanguage();
    // Opens a support e-mail about reason (a text id) with the player's message and id, through
    // the engine's outside world (which only records it in tests and scripted runs).
    void ContactSupport(const std::string& reason, const std::string& message, const std::string& playerId = "");

    // The mailto: link ContactSupport opens.
    std::string SupportLink(const std::string& reason, const std::string& message, const std::string& playerId);

protected:
    void OnInit() override;

private:
    Injection::Inject<ModuleAudio> audio;
    Injection::Inject<ModuleLanguage> language;
    Injection::Inject<ModuleTutorial> tutorial;
};

}  // namespace Tessil::Modules
