/*
 * Runs a match from creation to result, driven by events of the bacteria, map and network modules.
 * CreateMatch resets the state and announces the match, the bacteria's initialised event opens
 * play, and each move starts a delayed routine that recounts the pieces and then ends the match or
 * passes the turn. EndMatch settles the result once, and isEnded_ makes late moves, messages and
 * clock ticks harmless after it. Online matches add a move clock, messages to the other device and
 * a stored flag that marks a match as left until it ends properly.
 */
#include "Modules/Match/ModuleMatch.h"

#include "Extensions.h"
#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/ModuleAudio.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleInput.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "UI/Views/ViewPopup.h"
#include "Utils/TitleDataValue.h"

namespace Tessil::Modules {

ModuleMatch::ModuleMatch()
    : board(this), bacteria(this), maps(this), input(this), audio(this), network(this), lang(this), popup(this) {}
ModuleMatch::~ModuleMatch() = default;

engine::Prefs& ModuleMatch::Prefs() { return *engine().FindService<engine::Prefs>(); }

// CreateMatch sets this stored flag when a match in a room begins and EndMatch clears it, so a run
// that stops in between leaves it true.
bool ModuleMatch::IsMatchLeft() const { return isMatchLeft.AsBool(*engine().FindService<engine::Prefs>()); }

void ModuleMatch::OnInit() {
    currentTurn_ = Player::Types::Blue;
    bacteria->OnBacteriaInitialied.Subscribe([this] { OnMatchStart(); }, this);
    bacteria->OnBacteriumMoved.Subscribe([this](std::shared_ptr<Bacteria::Bacterium> b) { OnBacteriumMoved(b); }, this);
    // The side that ran out of moves is ignored: the score leader wins.
    bacteria->OnOutOfMoves.Subscribe([this](Player::Types) { EndMatch(ScoreLeader(), false); }, this);
    // A pick during a running match does not restart it; between matches it creates a new one of
    // the same type.
    maps->OnMapSelected.Subscribe([this](const Maps::Map*) {
        if (isEnded_) CreateMatch(type_);
    }, this);
    // Restart only resets a few fields and raises this event; the new match is created here.
    OnRestart.Subscribe([this] { CreateMatch(type_); }, this);
    if (network) {
        network->OnJoined.Subscribe([this](Network::Place place) { OnJoined(place); }, this);
        network->OnEnemyConnected.Subscribe([this](const Network::RoomPlayer&) { OnEnemyConnected(); }, this);
        network->OnEnemyDisconected.Subscribe([this](const Network::RoomPlayer& p) { OnEnemyDisconnected(p); }, this);
        network->OnMatchMessage.Subscribe([this](const Network::MatchMessage& m) { OnMatchMessage(m); }, this);
        network->OnPreAuth.Subscribe([this] {
            if (auto* main = engine().FindObjectOfType<ModuleMain>())
                main->GetTitleData([this](const ModuleMain::TitleData& data) { LoadOnlineMoveTime(data); });
        }, this);
    }
}

bool ModuleMatch::IsInRoom() const { return network && network->IsInRoom(); }

void ModuleMatch::OnOnlineMatchFeeRefused() {
    if (isEnded_ || !IsOnlineMatch()) return;
    // This goes the same way as leaving: the opponent is told and the local player counts as the
    // loser.
    Cancel();
    if (popup && lang) popup->Show(lang->GetLocal("warning_no_coins"), 0.25f, 3.5f, 1);
}

void ModuleMatch::OnLeavePenaltyTaken(int rankChange) {
    // The penalty is not asked for again.
    isMatchLeft.Set(Prefs(), false);
    // The player is told what leaving cost, or the rank would drop for no reason they can see.
    if (popup && lang)
        popup->Show(Extensions::FormatText(lang->GetLocal("warning_match_left"), std::to_string(rankChange)), 0.25f, 4.0f,
                    1);
}

void ModuleMatch::OnLeavePenaltyNotOwed() {
    // The server's record says the match was not left by this player (or it was settled already).
    isMatchLeft.Set(Prefs(), false);
}

void ModuleMatch::AskForOnlineMatch() { OnlineMatchAsked.Raise(); }

void ModuleMatch::CancelAskingForOnlineMatch() {
    // Once the network is creating the match, the request can no longer be withdrawn.
    if (network && network->IsCreatingOnlineMatch()) return;
    OnlineMatchAskCanceled.Raise();
}

void ModuleMatch::OnJoined(Network::Place place) {
    if (place != Network::Place::Room || !network || !network->NetBehavior()) return;
    const auto room = network->NetBehavior()->CurrentRoom();
    if (room && room->playerCount >= room->maxPlayers) {
        // A full room: this player joined the creator's, plays Red and starts at once.
        playerType_ = Player::Types::Red;
        network->NetBehavior()->SetRoomInvisible();
        // The opponent's name and id are taken before the match is created, so handlers of
        // OnMatchCreated find the new ones.
        TakeOpponentData();
        StartOnlineMatch();
        return;
    }
    // The creator plays Blue and waits for the other player.
    playerType_ = Player::Types::Blue;
}

// This is the waiting creator's start. Its colour was set in OnJoined, and CreateMatch keeps the
// colour for online matches.
void ModuleMatch::OnEnemyConnected() {
    if (!isEnded_) return;
    TakeOpponentData();
    StartOnlineMatch();
}

void ModuleMatch::TakeOpponentData() {
    const auto others = network && network->NetBehavior() ? network->NetBehavior()->OtherPlayers()
                                                          : std::vector<Network::RoomPlayer>{};
    // With nobody else in the room the last opponent's id and name stay as they were.
    if (others.empty()) return;
    lastOpponentId_ = others.front().userId;
    lastOpponentName_ = others.front().nickname;
    isEnemyInRoom_ = true;
}

void ModuleMatch::OnEnemyDisconnected(const Network::RoomPlayer& enemy) {
    isEnemyInRoom_ = false;
    // A device whose match ended (its clock ran out a moment before ours) leaves the room itself;
    // only a departure without that means the opponent is gone.
    if (isEnded_ || !IsOnlineMatch() || !enemy.connectionLost) return;
    // The match is not ended here: the clock keeps running, and the event lets others react.
    isEnemyLost_ = true;
    OnEnemyLost.Raise();
}

void ModuleMatch::StartOnlineMatch() {
    CreateMatch(Match::Types::Online);
    if (audio) audio->PlaySound("GameFound");
}

void ModuleMatch::CreateMatch(Match::Types type) {
    // A turn still being passed belongs to the previous match.
    StopRoutine(passTurnRoutine_);
    isMatchAlive_ = true;
    isPaused_ = false;
    isEnded_ = false;
    isEnemyLost_ = false;
    type_ = type;
    currentTurn_ = Player::Types::Blue;
    if (type != Match::Types::Online) playerType_ = Player::Types::Blue;  // the computer always plays Red
    if (type == Match::Types::Online) {
        if (IsInRoom()) {
            // Set at the start, not on leaving, because an app that is stopped gets no chance to
            // store it later.
            isMatchLeft.Set(Prefs(), true);
            const auto room = network->NetBehavior()->CurrentRoom();
            // Both devices play the room's map, found by name; an unknown name leaves the board's
            // map unchanged.
            if (room && room->map && maps)
                if (const Maps::Map* map = maps->GetMapByName(*room->map)) board->SetMap(map);
        }
        SetTimer(static_cast<float>(onlineTimeLimit));
        // The fee pays for a match against someone: only a match in a room has one.
        if (IsInRoom()) OnOnlineMatchFeeDue.Raise();
    }
    OnMatchCreated.Raise(type);
}

// Runs once the starting pieces exist, so they can be counted; firstTurn_ replaces the Blue that
// CreateMatch put in as a default.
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
    // A second move within the delay replaces the pending routine, so the turn passes once and not
    // twice.
    StopRoutine(passTurnRoutine_);
    passTurnRoutine_ = StartRoutine(CR_PassTurn(delay));
}

engine::Routine ModuleMatch::CR_PassTurn(float delay) {
    co_await engine::wait::Seconds(delay);
    // The clock, a message or a cancel may have ended the match during the wait.
    if (isEnded_) co_return;
    CountScores();
    // Every cell is taken when the counts add up to the map's size: 33 and 28 on a map of 61 cells
    // end the match.
    if (scoreP1_ + scoreP2_ == board->MapSize()) {
        EndMatch(ScoreLeader(), false);
        co_return;
    }
    currentTurn_ = Player::Other(currentTurn_);
    if (IsOnlineMatch() && network) {
        Network::MatchMessage turn;
        turn.code = Network::EventCode::OnMatchTurn;
        // The value names the side now to move, as the turn has already been switched above.
        turn.value = static_cast<int32_t>(currentTurn_);
        network->SendMatchMessage(turn);
    }
    if (!isEnded_) OnTurn.Raise(currentTurn_);
}

void ModuleMatch::EndMatch(Player::Types winner, bool cancelled, Match::EndReasons reason) {
    // The first ending wins. A cancel message that arrives after the clock ran out, or a handler
    // that calls back in here, changes nothing.
    if (isEnded_) return;
    endReason_ = cancelled ? reason : Match::EndReasons::Played;
    isMatchAlive_ = false;
    isEnded_ = true;
    isMatchLeft.Set(Prefs(), false);
    isCanceled_ = cancelled;
    currentTurn_ = Player::Types::Blue;
    lastWinner_ = winner;
    StopRoutine(timerRoutine_);
    if (cancelled) {
        if (IsOnlineMatch()) {
            // The loser's score is cleared so that it cannot show the loser ahead: 20 to 25 with
            // Blue winning becomes 20 to 0. Cancelled offline matches keep their scores.
            if (winner == Player::Types::Blue) scoreP2_ = 0;
            else scoreP1_ = 0;
        }
        OnCancel.Raise(winner);
    } else {
        OnEnd.Raise(winner);
    }
    // Leaving comes last, so the handlers of OnCancel and OnEnd still run inside the room.
    if (IsInRoom()) network->NetBehavior()->LeaveRoom(true);
}

void ModuleMatch::Cancel() {
    // The player who leaves always loses; the other device learns it from the message.
    if (IsInRoom()) {
        // Sent before EndMatch, which leaves the room. The value is the winner's colour, the same
        // on both devices: when Red leaves, Blue is sent.
        Network::MatchMessage cancel;
        cancel.code = Network::EventCode::OnGameCancel;
        cancel.value = static_cast<int32_t>(EnemyType());
        network->SendMatchMessage(cancel);
    }
    EndMatch(EnemyType(), true);
}

void ModuleMatch::OnMatchMessage(const Network::MatchMessage& message) {
    switch (message.code) {
        case Network::EventCode::OnGameCancel:
            // The number comes from the other device, so it is compared with both sides before the
            // cast; any other value is ignored.
            if (message.value == static_cast<int32_t>(Player::Types::Blue) ||
                message.value == static_cast<int32_t>(Player::Types::Red))
                EndMatch(static_cast<Player::Types>(message.value), true, Match::EndReasons::OpponentLeft);
            break;
        case Network::EventCode::OnMatchTurn:
            // The turn itself passes on each device as it applies the move: the message only restarts the clock.
            if (!isEnded_ && IsOnlineMatch()) SetTimer(static_cast<float>(onlineTimeLimit));
            break;
        default: break;
    }
}

void ModuleMatch::Pause(bool paused) {
    // An online match cannot be paused, as the other device would play on.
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
    // The old countdown must stop first, or two routines would each take a second off the same
    // timer.
    StopRoutine(timerRoutine_);
    SetOnlineTimer(duration);
    timerRoutine_ = StartRoutine(CR_SetTimer());
}

engine::Routine ModuleMatch::CR_SetTimer() {
    for (;;) {
        if (isEnded_) co_return;
        // Tested before each wait: a limit of 3 reports 3, 2, 1 and 0, and the match ends right
        // after the 0, three seconds in.
        if (onlineTimer_ <= 0) {
            // The side whose time ran out loses.
            EndMatch(Player::Other(currentTurn_), true, Match::EndReasons::TimeOut);
            co_return;
        }
        co_await engine::wait::RealSeconds(1);
        SetOnlineTimer(onlineTimer_ - 1);
    }
}

// A new limit counts from the next SetTimer; a clock already running keeps its time.
void ModuleMatch::LoadOnlineMoveTime(const std::map<std::string, std::string>& titleData) {
    const auto error = [this](const std::string& e) { Error(e); };
    // The extra line is only for an absent key; for a value that is present, ReadTitleInt has the
    // error callback itself.
    if (!Utils::ReadTitleInt(titleData, "online_move_time", onlineTimeLimit, error, 1) &&
        titleData.count("online_move_time") == 0)
        error("Title data has no \"online_move_time\"; keeping " + std::to_string(onlineTimeLimit));
}

}  // namespace Tessil::Modules
