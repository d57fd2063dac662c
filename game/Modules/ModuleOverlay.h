#pragma once
// Fills the in-match overlay from the match: names for the match kind,
// scores, which side is to move, the status line while the computer (or
// the opponent) thinks, the first "your turn" alert, the online clock, the
// pause button's action (the pause dialog; online, a leave confirmation)
// and the local player's emotes. It hides the overlay while the match is
// paused, while a tutorial hint is up and once the match is over.
//
// Online, the emotes go to the other device and its emotes show on the
// opponent's block; muting stops both ways, but a tapped emote still shows
// here. Not here: drawing (ViewOverlay).
#include <memory>
#include <string>
#include <vector>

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
class ModuleLeaderboard;
class ModuleMatch;
class ModuleNetwork;
class ModuleSocial;
namespace Network {
struct MatchMessage;
}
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
    // A player's icon and hat on the blocks that show it, for the match now shown.
    void ShowPlayer(const std::string& playerId, std::vector<UI::PlayerInfo*> blocks);
    UI::PlayerInfo* GameoverBlock(bool blue) const;
    void OnBoardCreated();
    void UpdateOverlay();
    void OnTurn(Player::Types turn);
    void UpdateScores();
    void ToggleOverlay(bool hide);
    void UpdateButtonPauseBehavior();
    void UpdatePlayersInfo(bool isLocalPlayerBlue);
    void OnMatchEndOrCancel();
    void OnNetworkEvent(const Network::MatchMessage& message);
    void OnEnemyGone();
    void UpdateOnlinePlayers(bool isLocalPlayerBlue);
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
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleSocial> social;
    Injection::Inject<ModuleLeaderboard> leaderboard;
    std::shared_ptr<int> alive_ = std::make_shared<int>();  // answers that come after this module are dropped

    bool isEmoteMuted = false;
    bool isFirstTurn = true;
    bool enemyGone_ = false;  // the online opponent left the room during this match
    int playersShown_ = 0;  // counts the matches whose players were put on the blocks
    engine::SubscriptionId pauseClick_ = 0;
};

}  // namespace Tessil::Modules
