#include "Modules/Match/ModuleMatch.h"

#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleInput.h"
#include "Utils/TitleDataValue.h"

namespace Tessil::Modules {

ModuleMatch::ModuleMatch() : board(this), bacteria(this), maps(this), input(this), audio(this) {}
ModuleMatch::~ModuleMatch() = default;

engine::Prefs& ModuleMatch::Prefs() { return *engine().FindService<engine::Prefs>(); }

bool ModuleMatch::IsMatchLeft() const { return isMatchLeft.AsBool(*engine().FindService<engine::Prefs>()); }

void ModuleMatch::OnInit() {
    currentTurn_ = Player::Types::Blue;
    bacteria->OnBacteriaInitialied.Subscribe([this] { OnMatchStart(); }, this);
    bacteria->OnBacteriumMoved.Subscribe([this](std::shared_ptr<Bacteria::Bacterium> b) { OnBacteriumMoved(b); }, this);
    bacteria->OnOutOfMoves.Subscribe([this](Player::Types) { EndMatch(ScoreLeader(), false); }, this);
    maps->OnMapSelected.Subscribe([this](const Maps::Map*) {
        if (isEnded_) CreateMatch(type_);
    }, this);
    OnRestart.Subscribe([this] { CreateMatch(type_); }, this);
}

void ModuleMatch::CreateMatch(Match::Types type) {
    // A turn still being passed belongs to the previous match.
    StopRoutine(passTurnRoutine_);
    isMatchAlive_ = true;
    isPaused_ = false;
    isEnded_ = false;
    type_ = type;
    currentTurn_ = Player::Types::Blue;
    if (type != Match::Types::Online) playerType_ = Player::Types::Blue;  // the computer always plays Red
    if (type == Match::Types::Online) SetTimer(static_cast<float>(onlineTimeLimit));
    OnMatchCreated.Raise(type);
}

void ModuleMatch::OnMatchStart() {
    OnStart.Raise(firstTurn_);
    isPaused_ = false;
    isEnded_ = false;
    currentTurn_ = firstTurn_;
    CountScores();
}

void ModuleMatch::CountScores() {
    scoreP1_ = static_cast<int>(bacteria->OfType(Player::Types::Blue).size());
    scoreP2_ = static_cast<int>(bacteria->OfType(Player::Types::Red).size());
}

void ModuleMatch::OnBacteriumMoved(const std::shared_ptr<Bacteria::Bacterium>& moved) {
    if (isEnded_) return;
    if (input) input->inputAllowed = false;
    const float delay = moved && moved->View() ? moved->View()->GetClipLength("in") : 0.0f;
    StopRoutine(passTurnRoutine_);
    passTurnRoutine_ = StartRoutine(CR_PassTurn(delay));
}

engine::Routine ModuleMatch::CR_PassTurn(float delay) {
    co_await engine::wait::Seconds(delay);
    if (isEnded_) co_return;
    CountScores();
    if (scoreP1_ + scoreP2_ == board->MapSize()) {
        EndMatch(ScoreLeader(), false);
        co_return;
    }
    currentTurn_ = Player::Other(currentTurn_);
    if (!isEnded_) OnTurn.Raise(currentTurn_);
}

void ModuleMatch::EndMatch(Player::Types winner, bool cancelled) {
    if (isEnded_) return;
    isMatchAlive_ = false;
    isEnded_ = true;
    isMatchLeft.Set(Prefs(), false);
    isCanceled_ = cancelled;
    currentTurn_ = Player::Types::Blue;
    lastWinner_ = winner;
    StopRoutine(timerRoutine_);
    if (cancelled) {
        if (IsOnlineMatch()) {
            if (winner == Player::Types::Blue) scoreP2_ = 0;
            else scoreP1_ = 0;
        }
        OnCancel.Raise(winner);
    } else {
        OnEnd.Raise(winner);
    }
}

void ModuleMatch::Cancel() {
    // The player who leaves always loses.
    EndMatch(EnemyType(), true);
}

void ModuleMatch::Pause(bool paused) {
    if (IsOnlineMatch()) return;
    isPaused_ = paused;
    OnPause.Raise(paused);
}

void ModuleMatch::Restart() {
    if (IsOnlineMatch()) return;
    isPaused_ = false;
    isEnded_ = false;
    currentTurn_ = Player::Types::Blue;
    OnRestart.Raise();
}

void ModuleMatch::SetOnlineTimer(float value) {
    onlineTimer_ = value;
    OnTimerSet.Raise(value);
}

void ModuleMatch::SetTimer(float duration) {
    StopRoutine(timerRoutine_);
    SetOnlineTimer(duration);
    timerRoutine_ = StartRoutine(CR_SetTimer());
}

engine::Routine ModuleMatch::CR_SetTimer() {
    for (;;) {
        if (isEnded_) co_return;
        if (onlineTimer_ <= 0) {
            // The side whose time ran out loses.
            EndMatch(Player::Other(currentTurn_), true);
            co_return;
        }
        co_await engine::wait::RealSeconds(1);
        SetOnlineTimer(onlineTimer_ - 1);
    }
}

void ModuleMatch::LoadOnlineMoveTime(const std::map<std::string, std::string>& titleData) {
    const auto error = [this](const std::string& e) { Error(e); };
    if (!Utils::ReadTitleInt(titleData, "online_move_time", onlineTimeLimit, error, 1) &&
        titleData.count("online_move_time") == 0)
        error("Title data has no \"online_move_time\"; keeping " + std::to_string(onlineTimeLimit));
}

}  // namespace Tessil::Modules
