#pragma once
// The game-over screen over the final board: the winner's animated title
// on its ribbon, both players' blocks with their scores counted up, the
// coins won (every kind but hotseat), and by match kind restart and home.
// A "view board" button fades the screen away and gives the board back
// until the next tap, so the final position can be looked at.
//
// The balance shown is the wallet's stored copy; the coins won are shown only
// when the wallet reports them (ModuleStore.OnCoinRewardSet), never guessed. Not
// here yet: ranks, sharing, profiles and the extra-coins video of online
// play, which come with those services.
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
}

namespace Tessil::UI {
class PlayerInfo;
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
    engine::GameObject* restart = nullptr;        // the restart control
    engine::Button* btnRestart = nullptr;
    engine::Button* btnHome = nullptr;
    engine::Button* btnShowBoard = nullptr;       // hides the screen until the next tap
    engine::Button* btnBackFromBoard = nullptr;   // covers the screen while the board is looked at
    engine::Button* btnMoreCoins = nullptr;       // the extra coins' video; the wallet shows and binds it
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

protected:
    void Awake() override;

private:
    void UpdateNames();
    void SetData(int p1Score, int p2Score);
    void UpdateTitle();
    engine::Routine CR_LerpScore(engine::Text* label, int score, float duration);
    engine::Routine CR_CountCoins(int reward, float duration);
    std::string PlayerName(int number);

    Injection::Inject<Modules::ModuleAI> ai;
    Injection::Inject<Modules::ModuleMatch> match;
    Injection::Inject<Modules::ModuleBoard> board;
    Injection::Inject<Modules::ModuleBacteria> bacteria;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<Modules::ModuleAudio> audio;
    Injection::Inject<Modules::ModuleStore> store;

    std::optional<int> coinReward;
    bool showingField_ = false;
    engine::RoutineHandle scoreP1Routine_, scoreP2Routine_, coinsRoutine_;
};

}  // namespace Tessil::UI::Views
