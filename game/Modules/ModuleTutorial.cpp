#include "Modules/ModuleTutorial.h"

#include <cstdlib>

#include "engine/Storage/Prefs.h"
#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::Modules {

namespace {
constexpr float kFirstHintDelay = 2.0f;
constexpr float kAfterHintPause = 0.25f;
constexpr float kFlashTime = 0.3f;
constexpr float kSecondHintDelay = 0.8f;
// The bacteria of the tutorial map's alive list whose targets teach the copy and the jump.
constexpr size_t kCopyDemo = 0;
constexpr size_t kJumpDemo = 3;
}  // namespace

ModuleTutorial::ModuleTutorial()
    : match(this), maps(this), board(this), bacteria(this), lang(this), dialog(this), overlay(this), gameover(this) {}
ModuleTutorial::~ModuleTutorial() = default;

void ModuleTutorial::OnInit() {
    if (overlay) overlay->OnSkipTutorialClick.Subscribe([this] { CancelTutorial(); }, this);
    if (match) {
        match->OnEnd.Subscribe([this](Player::Types winner) { OnMatchEnd(winner); }, this);
        match->OnRestart.Subscribe([this] { OnMatchRestart(); }, this);
        match->OnTurn.Subscribe([this](Player::Types) { OnTurn(); }, this);
    }
    // The back key closes the box without its OK: the hint still counts as read.
    if (dialog) dialog->OnHide.Subscribe([this] { OnHintClosed(); }, this);
}

int ModuleTutorial::TimesPlayed() const { return timesPlayed.AsInt(*engine().FindService<engine::Prefs>()); }

void ModuleTutorial::Start() {
    if (autoStart && !autoStarted_ && TimesPlayed() == 0) {
        autoStarted_ = true;
        // The handle is not kept in routine_: this coroutine itself calls PlayTutorial, whose
        // ResetProgress stops routine_ and would otherwise stop its own caller.
        StartRoutine(CR_AutoStart());
    }
}

engine::Routine ModuleTutorial::CR_AutoStart() {
    // One frame later, so whatever else opens the scene's first match at start has done so.
    co_await engine::wait::NextFrame();
    PlayTutorial();
}

void ModuleTutorial::PlayTutorial() {
    if (!match || !maps || !maps->MapTutorial()) return;
    // A map selection creates a match only when none is running, so a running one is left first.
    if (!match->IsEnded()) match->Cancel();
    // The type is set before the map is selected because the selection creates the match.
    match->SetTypeTutorial();
    maps->SelectMap(maps->MapTutorial());
    StartGuide();
}

// Every run begins here, whether from PlayTutorial or a restart. The completion subscription
// survives a cancelled run, so its id is tested to keep a second run from subscribing twice.
void ModuleTutorial::StartGuide() {
    // A tutorial left without an end (its match was cancelled) must not carry its count into this one.
    ResetProgress();
    routine_ = StartRoutine(CR_Tutorial());
    OnStart.Raise();
    if (gameover && !completedSubscription_)
        completedSubscription_ = gameover->OnHide.Subscribe([this] { OnTutorialCompleted(); }, this);
}

void ModuleTutorial::OnMatchRestart() {
    if (match && match->IsTutorial()) StartGuide();
}

void ModuleTutorial::ResetProgress() {
    if (bacteria && moveSubscription_) bacteria->OnMove.Unsubscribe(moveSubscription_);
    moveSubscription_ = 0;
    canMove_ = false;
    lastShownHintId_.clear();
    movesMadeAmount_ = 0;
    hintAction_ = nullptr;
    dueHint_ = nullptr;
    StopRoutine(routine_);
}

bool ModuleTutorial::HintOpen() const { return dialog && dialog->IsVisible(); }

engine::Routine ModuleTutorial::CR_Tutorial() {
    co_await engine::wait::Seconds(kFirstHintDelay);
    ShowHint("tutorial_1", sprites[0], [this] { HideHintAndShowBoard(); });
    while (HintOpen()) co_await engine::wait::NextFrame();
    co_await engine::wait::Seconds(kAfterHintPause);
    // The demos run one after the other: each call is awaited through its flash and the pause
    // after it.
    co_await CR_ToggleBacteria(kCopyDemo, kFlashTime);
    co_await CR_ToggleBacteria(kJumpDemo, kFlashTime);
    co_await engine::wait::Seconds(kSecondHintDelay);
    ShowHint("tutorial_2", sprites[1], [this] {
        // Permission is part of the closing action, so it comes with the reading of this hint and
        // not with its display.
        canMove_ = true;
        HideHintAndShowBoard();
    });
    while (HintOpen()) co_await engine::wait::NextFrame();
    // Counting starts only now, so the first move after this hint is number 1. ResetProgress
    // zeroes the id, which lets the next run subscribe again.
    if (bacteria && !moveSubscription_)
        moveSubscription_ = bacteria->OnMove.Subscribe(
            [this](Board::Cells::Position from, Board::Cells::Position to) { OnMoveMade(from, to); }, this);
}

engine::Routine ModuleTutorial::CR_ToggleBacteria(size_t index, float toggleTime) {
    // An index past the end of the list skips the demo without waiting, and the guide goes on to
    // its next step.
    if (!bacteria || index >= bacteria->BacteriaAlive().size()) co_return;
    // Held by value: a move or a restart may take it off the alive list meanwhile.
    std::shared_ptr<Bacteria::Bacterium> bacterium = bacteria->BacteriaAlive()[index];
    bacterium->Select(bacterium->GetCell(), true);
    co_await engine::wait::Seconds(toggleTime);
    bacterium->Select(bacterium->GetCell(), false);
    co_await engine::wait::Seconds(toggleTime);
}

void ModuleTutorial::OnMoveMade(Board::Cells::Position from, Board::Cells::Position to) {
    const int dx = std::abs(from.X - to.X), dy = std::abs(from.Y - to.Y);
    ++movesMadeAmount_;
    // The move is raised before it is applied: its hint waits for the turn to pass.
    if (movesMadeAmount_ == 5) dueHint_ = [this] { ShowHint("tutorial_3_3", sprites[4], [this] { HideHintAndShowBoard(); }); };
    if (movesMadeAmount_ == 7) dueHint_ = [this] { ShowHint("tutorial_4", sprites[5], [this] { HideHintAndShowBoard(); }); };
    if (movesMadeAmount_ != 1 && movesMadeAmount_ != 3) return;
    if (lastShownHintId_.empty()) {
        // The kind is remembered at once: the second move hint is the other one, however soon it comes.
        const bool copy = dx < 2 && dy < 2;
        lastShownHintId_ = copy ? "copy" : "jump";
        dueHint_ = [this, copy] { copy ? ShowCopyHint() : ShowJumpHint(); };
        return;
    }
    const bool copyShown = lastShownHintId_ == "copy";
    dueHint_ = [this, copyShown] { copyShown ? ShowJumpHint() : ShowCopyHint(); };
}

void ModuleTutorial::OnTurn() {
    if (!dueHint_ || !match || !match->IsTutorial() || match->IsEnded()) return;
    std::function<void()> show = std::move(dueHint_);
    dueHint_ = nullptr;
    show();
}

void ModuleTutorial::ShowCopyHint() { ShowHint("tutorial_3_copy", sprites[2], [this] { HideHintAndShowBoard(); }); }
void ModuleTutorial::ShowJumpHint() { ShowHint("tutorial_3_jump", sprites[3], [this] { HideHintAndShowBoard(); }); }

void ModuleTutorial::ShowHint(const std::string& id, const engine::SpritePtr& picture, std::function<void()> onClick) {
    if (!dialog || !lang) return;
    hintAction_ = std::move(onClick);
    dialog->Show(lang->GetLocal("tutorial_title"), lang->GetLocal(id), picture, [this] { OnHintClosed(); }, nullptr);
    // The board stays in view (a move hint speaks of what it shows); the box's dim layer and the
    // pointer input's check of HintShown keep touches off it.
    hintShown_ = true;
    OnTutorialDialogShow.Raise(true);
}

void ModuleTutorial::OnHintClosed() {
    if (!hintAction_) return;
    // Taken first: the action hides the box, which comes back here.
    std::function<void()> action = std::move(hintAction_);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly for the test
    // above to stop the second call.
    hintAction_ = nullptr;
    action();
}

void ModuleTutorial::HideHintAndShowBoard() {
    if (dialog && dialog->IsVisible()) dialog->Hide();
    hintShown_ = false;
    if (!match || match->IsEnded()) return;
    if (board) board->IsActive(true);
    if (bacteria) bacteria->IsActive(true);
    OnTutorialDialogShow.Raise(false);
}

void ModuleTutorial::HideTutorial() {
    engine::Prefs& prefs = *engine().FindService<engine::Prefs>();
    // A count above 0 keeps Start from launching the tutorial by itself on later runs.
    timesPlayed.Increment(prefs);
    ResetProgress();  // drops the open hint's action: closing it now allows nothing
    HideHintAndShowBoard();
}

void ModuleTutorial::OnMatchEnd(Player::Types) {
    StopRoutine(routine_);
    HideTutorial();
}

void ModuleTutorial::CancelTutorial() {
    isCanceled_ = true;
    // Comes before the match is cancelled: while it still runs, HideHintAndShowBoard gets past its
    // ended check and raises OnTutorialDialogShow(false).
    HideTutorial();
    if (match) match->Cancel();
    OnCanceled.Raise();
}

// Runs once per subscription: it drops its own, so later closings of the game-over screen do not
// raise OnEnded until another guide starts.
void ModuleTutorial::OnTutorialCompleted() {
    if (gameover && completedSubscription_) gameover->OnHide.Unsubscribe(completedSubscription_);
    completedSubscription_ = 0;
    isEnded_ = true;
    OnEnded.Raise();
}

}  // namespace Tessil::Modules
