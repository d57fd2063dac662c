#pragma once
// The life of a match: its kind, its creation on the selected map, whose
// turn it is, the scores, the end and its winner, cancel, pause and restart,
// and for online matches the turn clock. It applies no move and draws
// nothing: it announces every change through events.
#include <map>
#include <optional>
#include <string>

#include "engine/Core/Engine.h"
#include "Modules/Match/Match.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {
class ViewPopup;
}

namespace Tessil::Modules {

class ModuleBoard;
class ModuleBacteria;
class ModuleMaps;
class ModuleInput;
class ModuleAudio;
class ModuleMatch;
class ModuleNetwork;
class ModuleLanguage;

namespace Network {
struct MatchMessage;
struct RoomPlayer;
enum class Place;
}

namespace Bacteria {
class Bacterium;
}

class ModuleMatch : public Module {
public:
    ModuleMatch();
    ~ModuleMatch() override;

    // ---- kinds
    void SetTypeLocal() { type_ = Match::Types::Hotseat; }
    void SetTypeAI() { type_ = Match::Types::AI; }
    void SetTypeTutorial() { type_ = Match::Types::Tutorial; }
    void SetTypeOnline() { type_ = Match::Types::Online; }

    // ---- online
    // Asks the network module to look for an opponent (the game finder shows meanwhile).
    void AskForOnlineMatch();
    // Withdraws that request; refused while a room is being joined or created.
    void CancelAskingForOnlineMatch();
    // The opponent of the last online match.
    const std::string& LastOpponentId() const { return lastOpponentId_; }
    const std::string& LastOpponentName() const { return lastOpponentName_; }

    // ---- control
    void Cancel();
    void Pause(bool paused);
    void Restart();

    // ---- state
    Match::Types Type() const { return type_; }
    bool IsHotseat() const { return type_ == Match::Types::Hotseat; }
    bool IsAiMatch() const { return type_ == Match::Types::AI; }
    bool IsOnlineMatch() const { return type_ == Match::Types::Online; }
    bool IsTutorial() const { return type_ == Match::Types::Tutorial; }
    Player::Types PlayerType() const { return playerType_; }
    Player::Types EnemyType() const { return Player::Other(playerType_); }
    Player::Types CurrentTurn() const { return currentTurn_; }
    int ScoreP1() const { return scoreP1_; }
    int ScoreP2() const { return scoreP2_; }
    // More bacteria wins; a tie goes to Red.
    Player::Types ScoreLeader() const { return scoreP1_ > scoreP2_ ? Player::Types::Blue : Player::Types::Red; }
    std::optional<Player::Types> LastWinner() const { return lastWinner_; }
    bool IsEnded() const { return isEnded_; }
    bool IsPaused() const { return isPaused_; }
    bool IsCanceled() const { return isCanceled_; }
    Match::EndReasons LastEndReason() const { return endReason_; }
    bool IsMatchAlive() const { return isMatchAlive_; }
    bool IsEnemyInRoom() const { return isEnemyInRoom_; }
    // The online opponent left the room while this match ran (its app stopped or its connection
    // broke), not as its own match ended; the clock still ends the match.
    bool IsEnemyLost() const { return isEnemyLost_; }
    int OnlineTimeLimit() const { return onlineTimeLimit; }
    float OnlineTimer() const { return onlineTimer_; }
    bool IsMatchLeft() const;

    // Seconds for one online move; replaced by the title data.
    int onlineTimeLimit = 30;
    // Takes "online_move_time" from the title data (at every back-end sign-in); a bad or missing
    // value keeps the one in force and is logged.
    void LoadOnlineMoveTime(const std::map<std::string, std::string>& titleData);

    // ---- events
    engine::Event<Match::Types> OnMatchCreated;
    engine::Event<Player::Types> OnStart;
    engine::Event<Player::Types> OnTurn;
    engine::Event<Player::Types> OnEnd;
    engine::Event<Player::Types> OnCancel;
    engine::Event<bool> OnPause;
    engine::Event<> OnRestart;
    engine::Event<float> OnTimerSet;
    engine::Event<> OnlineMatchAsked;
    engine::Event<> OnlineMatchAskCanceled;
    engine::Event<> OnEnemyLost;  // when IsEnemyLost turns true
    // A match against someone in a room was created and costs its fee; the store pays it and
    // answers a refusal with OnOnlineMatchFeeRefused.
    engine::Event<> OnOnlineMatchFeeDue;

    // The fee of the online match could not be taken (too few coins, no answer): the match is
    // cancelled and the player told why, unless it has ended or is no online match by now.
    void OnOnlineMatchFeeRefused();
    // The leaderboard took the penalty of an online match the app left (rankChange, 0 or less): the
    // match is no longer owed, and the player is told what leaving cost.
    void OnLeavePenaltyTaken(int rankChange);
    // The server owes no penalty for the match the app left (not this player's leave, or settled).
    void OnLeavePenaltyNotOwed();

    // Ends the match once: normally, or by cancellation (for the reason given).
    void EndMatch(Player::Types winner, bool cancelled, Match::EndReasons reason = Match::EndReasons::Left);

protected:
    void OnInit() override;

private:
    void CreateMatch(Match::Types type);
    void OnMatchStart();
    void OnBacteriumMoved(const std::shared_ptr<Bacteria::Bacterium>& moved);
    engine::Routine CR_PassTurn(float delay);
    void CountScores();
    void SetTimer(float duration);
    engine::Routine CR_SetTimer();
    void SetOnlineTimer(float value);
    engine::Prefs& Prefs();
    void OnJoined(Network::Place place);
    void OnEnemyConnected();
    void OnEnemyDisconnected(const Network::RoomPlayer& enemy);
    void TakeOpponentData();
    void StartOnlineMatch();
    void OnMatchMessage(const Network::MatchMessage& message);
    bool IsInRoom() const;

    Injection::Inject<ModuleBoard> board;
    Injection::Inject<ModuleBacteria> bacteria;
    Injection::Inject<ModuleMaps> maps;
    Injection::Inject<ModuleInput> input;
    Injection::Inject<ModuleAudio> audio;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<UI::Views::ViewPopup> popup;

    Utils::StoredValue isMatchLeft{"IsMatchLeft", false};

    Match::Types type_ = Match::Types::Hotseat;
    Player::Types firstTurn_ = Player::Types::Blue;
    Player::Types playerType_ = Player::Types::Blue;
    Player::Types currentTurn_ = Player::Types::Blue;
    int scoreP1_ = 0;
    int scoreP2_ = 0;
    std::optional<Player::Types> lastWinner_;
    bool isEnded_ = true;
    bool isPaused_ = false;
    bool isCanceled_ = false;
    Match::EndReasons endReason_ = Match::EndReasons::Played;
    bool isMatchAlive_ = false;
    bool isEnemyInRoom_ = false;
    bool isEnemyLost_ = false;
    std::string lastOpponentId_;
    std::string lastOpponentName_;
    float onlineTimer_ = 0;
    engine::RoutineHandle timerRoutine_;
    engine::RoutineHandle passTurnRoutine_;
};

}  // namespace Tessil::Modules
