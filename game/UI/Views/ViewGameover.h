#pragma once
// The game-over screen over the final board: the winner's animated title
// on its ribbon, both players' blocks with their scores counted up, the
// coins won (every kind but hotseat), and by match kind restart and home.
// A "view board" button fades the screen away and gives the board back
// until the next tap, so the final position can be looked at.
//
// The balance shown is the wallet's stored copy; the coins won are shown only
// when the wallet reports them (ModuleStore.OnCoinRewardSet), never guessed.
// Online it also shows both players' names, icons and ranks, the rank points
// the match won or lost (ModuleLeaderboard's, which may be known before the
// screen is first shown and so before it could listen), why a match ended
// early (a player left, lost the connection or ran out of time), a share
// button, and each block opens that player's profile. A match the local
// player won (not hotseat) offers to rate the game. The extra-coins video is
// the wallet's (ModuleStore shows and binds btnMoreCoins).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "Modules/Match/Player.h"
#include "UI/View.h"

namespace engine {
class Button;
class CanvasGroup;
class ClipAnimation;
class Text;
class UIImage;
}

namespace Tessil::Modules {
class ModuleAI;
class ModuleAudio;
class ModuleBacteria;
class ModuleBoard;
class ModuleLanguage;
class ModuleMatch;
class ModuleStore;
class ModuleLeaderboard;
class ModuleSocial;
}

namespace Tessil::UI {
class PlayerInfo;
}
namespace Tessil::UI::Dialogs {
class DialogProfile;
}

namespace Tessil::UI::Views {

class ViewGameover : public View {
public:
    ViewGameover();

    // Scene settings.
    float scoreTickTime = 0.5f;  // the winner's count-up; the other side takes two thirds of it
    engine::Text* txtTitle = nullptr;
    engine::Text* txtStatsCoins = nullptr;
    engine::Text* txtCoinsReward = nullptr;
    engine::GameObject* statsCoins = nullptr;
    engine::Text* txtStatsRank = nullptr;
    engine::Text* txtRankReward = nullptr;
    engine::GameObject* statsRank = nullptr;
    engine::GameObject* restart = nullptr;        // the restart control
    engine::Button* btnRestart = nullptr;
    engine::Button* btnHome = nullptr;
    engine::Button* btnShowBoard = nullptr;       // hides the screen until the next tap
    engine::Button* btnBackFromBoard = nullptr;   // covers the screen while the board is looked at
    engine::Button* btnMoreCoins = nullptr;       // the extra coins' video; the wallet shows and binds it
    engine::Button* btnShare = nullptr;           // online: shares a picture of this screen and the rank
    engine::Button* btnRate = nullptr;            // after a win: the game's store page
    engine::Button* btnP1 = nullptr;              // over Blue's block: that player's profile (online)
    engine::Button* btnP2 = nullptr;              // over Red's block
    engine::Text* txtNote = nullptr;              // why an online match ended early; hidden otherwise
    engine::ClipAnimation* title = nullptr;       // plays "win-blue" / "win-red"
    engine::UIImage* imgRibbon = nullptr;         // the title's banner, in the winner's colour
    engine::SpritePtr sprRibbonBlue, sprRibbonRed;
    engine::GameObject* psRibbons = nullptr;      // falling ribbons while the screen is up
    std::vector<engine::UIImage*> ribbons;        // its strips, tinted for the winner
    engine::Color p1Color = engine::Color::White(), p2Color = engine::Color::White();
    PlayerInfo* infoP1 = nullptr;
    PlayerInfo* infoP2 = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    engine::Event<> OnHomeClicked;
    engine::Event<> OnRestartClicked;

    void Show() override;
    // true: the screen becomes transparent and the board and bacteria active again; false undoes it.
    void ShowGameField(bool show);
    bool IsShowingGameField() const { return showingField_; }
    void SetCoinsReward(int reward);
    // Coins the extra-coins video earned come on top of the shown reward.
    void AddCoinsReward(int coins);
    // The signed rank points of the online match just ended.
    void SetRankReward(int reward);

protected:
    void Awake() override;

private:
    void UpdateNames();
    void SetData(int p1Score, int p2Score);
    void UpdateTitle();
    engine::Routine CR_LerpScore(engine::Text* label, int score, float duration);
    engine::Routine CR_CountCoins(int reward, float duration);
    engine::Routine CR_CountRank(int reward, float duration);
    void ShowRanks();
    void UpdateNote();
    void ShowPictures(PlayerInfo* local, PlayerInfo* enemy);
    void BindProfiles(PlayerInfo* local);
    std::string PlayerName(int number);
    std::string GetLocal(const std::string& id) const;

    Injection::Inject<Modules::ModuleAI> ai;
    Injection::Inject<Modules::ModuleMatch> match;
    Injection::Inject<Modules::ModuleBoard> board;
    Injection::Inject<Modules::ModuleBacteria> bacteria;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<Modules::ModuleAudio> audio;
    Injection::Inject<Modules::ModuleStore> store;
    Injection::Inject<Modules::ModuleLeaderboard> leaderboard;
    Injection::Inject<Modules::ModuleSocial> social;
    Injection::Inject<Dialogs::DialogProfile> profile;

    std::optional<int> coinReward;
    bool showingField_ = false;
    int showings_ = 0;  // each showing is one match's: answers for an earlier one are dropped
    std::shared_ptr<int> alive_ = std::make_shared<int>();
    engine::RoutineHandle scoreP1Routine_, scoreP2Routine_, coinsRoutine_, rankRoutine_;
};

}  // namespace Tessil::UI::Views
