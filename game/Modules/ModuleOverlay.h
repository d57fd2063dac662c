#pragma once
// Fills the in-match overlay from the match: names for the match kind,
// scores, which side is to move, the status line while the computer (or
// the opponent) thinks, the first "your turn" alert, the online clock, the
// pause button's action (the pause dialog; online, a leave confirmation)
// and the local player's emotes. It hides the overlay while the match is
// paused, while a tutorial hint is up and once the match is over.
//
// Not here: drawing (ViewOverlay), and emotes over the network, which need
// the room service; until it exists the device is never in a room, so an
// emote is only shown on this device.
#include <vector>
#include <memory>

#include "engine/Render/Sprite.h"
#include "Modules/Match/Emote.h"
#include "Modules/Match/Player.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::UI::Dialogs {
class DialogCustom;
class DialogPause;
}

namespace Tessil::Modules {

class ModuleAI;
class ModuleBacteria;
class ModuleBoard;
class ModuleLanguage;
class ModuleMatch;
class ModuleSocial;
class ModuleTutorial;

class ModuleOverlay : public ModuleWithView<UI::Views::ViewOverlay> {
public:
    ModuleOverlay();
    ~ModuleOverlay() override;

    // Scene settings: the emote buttons' faces for a local Blue and a local Red player.
    std::vector<engine::SpritePtr> emotesBlueBtnSkins;
    std::vector<engine::SpritePtr> emotesRedBtnSkins;

    // Called by the emote panel's buttons with their emote's value.
    void SendEmote(int emoteIndex);
    bool IsEmoteMuted() const { return isEmoteMuted; }

protected:
    void OnInit() override;

private:
    // The local player's icon and hat on its block.
    void ShowLocalPlayer(UI::PlayerInfo* info);
    void OnBoardCreated();
    void UpdateOverlay();
    void OnTurn(Player::Types turn);
    void UpdateScores();
    void ToggleOverlay(bool hide);
    void UpdateButtonPauseBehavior();
    void UpdatePlayersInfo(bool isLocalPlayerBlue);
    void OnMatchEndOrCancel();
    std::string GetLocal(const std::string& id) const;

    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleBoard> board;
    Injection::Inject<ModuleBacteria> bacteria;
    Injection::Inject<ModuleAI> ai;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleTutorial> tutorial;
    Injection::Inject<UI::Dialogs::DialogPause> pause;
    Injection::Inject<UI::Dialogs::DialogCustom> dialog;
    Injection::Inject<UI::Views::ViewGameover> gameover;
    Injection::Inject<ModuleSocial> social;
    std::shared_ptr<int> alive_ = std::make_shared<int>();  // answers that come after this module are dropped

    bool isEmoteMuted = false;
    bool isFirstTurn = true;
    engine::SubscriptionId pauseClick_ = 0;
};

}  // namespace Tessil::Modules
