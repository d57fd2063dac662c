#pragma once
// The guided first match. On the tutorial map against the computer it shows
// a hint, flashes the targets of two of the player's bacteria (a copy and a
// jump), explains how to move and only then lets the player move; the
// player's first move brings the hint of the move just made, the second the
// other one, and two more hints follow at the 5th and 7th move of the match
// (both sides counted). It starts by itself while it has never been closed
// ("timesPlayed" is 0), and whenever PlayTutorial is called.
//
// A move's hint comes once the move has played (the turn has passed), so
// the player sees on the board what the hint praises; a move that ends the
// match brings none, since the end closes the tutorial.
//
// Hints are the message box with a picture; while one is up the board and
// bacteria stay in view but take no touches, and the overlay hides. However the box goes away
// (its OK or the back key), the hint counts as read. Restarting a tutorial
// match from the game-over screen plays the tutorial again from its first
// hint: without it the player would wait for a permission that never comes.
// Not here: the match's own rules and the computer's moves, which are an
// ordinary match's.
#include <array>
#include <functional>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"
#include "rules/Board/Position.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Dialogs {
class DialogCustom;
}
namespace Tessil::UI::Views {
class ViewGameover;
class ViewOverlay;
}

namespace Tessil::Modules {

class ModuleBacteria;
class ModuleBoard;
class ModuleLanguage;
class ModuleMaps;
class ModuleMatch;

class ModuleTutorial : public Module {
public:
    ModuleTutorial();
    ~ModuleTutorial() override;

    // Scene settings.
    std::array<engine::SpritePtr, 6> sprites;  // the hints' pictures, in hint order
    bool autoStart = true;                     // the first run starts the tutorial; scripted runs turn it off

    engine::Event<bool> OnTutorialDialogShow;  // a hint came up (true) or went away (false)
    engine::Event<> OnStart;
    engine::Event<> OnCanceled;
    engine::Event<> OnEnded;

    void PlayTutorial();
    void HideHintAndShowBoard();

    bool CanMove() const { return canMove_; }
    bool HintShown() const { return hintShown_; }
    bool IsEnded() const { return isEnded_; }
    bool IsCanceled() const { return isCanceled_; }
    int TimesPlayed() const;
    int MovesMadeAmount() const { return movesMadeAmount_; }
    const std::string& LastShownHintId() const { return lastShownHintId_; }

protected:
    void OnInit() override;
    void Start() override;

private:
    void OnMatchEnd(Player::Types winner);
    void OnMatchRestart();
    void StartGuide();
    void ResetProgress();
    void HideTutorial();
    void CancelTutorial();
    void OnTutorialCompleted();
    engine::Routine CR_Tutorial();
    engine::Routine CR_AutoStart();
    engine::Routine CR_ToggleBacteria(size_t index, float toggleTime);
    void OnMoveMade(Board::Cells::Position from, Board::Cells::Position to);
    void OnTurn();
    void ShowHint(const std::string& id, const engine::SpritePtr& picture, std::function<void()> onClick);
    void ShowCopyHint();
    void ShowJumpHint();
    void OnHintClosed();
    bool HintOpen() const;

    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleMaps> maps;
    Injection::Inject<ModuleBoard> board;
    Injection::Inject<ModuleBacteria> bacteria;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<UI::Dialogs::DialogCustom> dialog;
    Injection::Inject<UI::Views::ViewOverlay> overlay;
    Injection::Inject<UI::Views::ViewGameover> gameover;

    Utils::StoredValue timesPlayed{"timesPlayed", 0};
    std::string lastShownHintId_;
    int movesMadeAmount_ = 0;
    bool canMove_ = false;
    bool isEnded_ = false;
    bool isCanceled_ = false;
    bool autoStarted_ = false;
    bool hintShown_ = false;
    std::function<void()> dueHint_;  // the hint of the move being played, shown once it has played
    engine::SubscriptionId moveSubscription_ = 0;
    engine::SubscriptionId completedSubscription_ = 0;
    std::function<void()> hintAction_;  // the open hint's OK action; run once, however the box closes
    engine::RoutineHandle routine_;
};

}  // namespace Tessil::Modules
