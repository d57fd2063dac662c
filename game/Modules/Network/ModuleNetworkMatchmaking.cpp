// The matchmaking half of ModuleNetwork: from the player's request for an
// online match to a room with an opponent, or back to the home screen.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Network/RoomChoice.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ViewPopup.h"
#include "Utils/Random.h"
#include "Utils/Version.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

using Network::Place;
using Network::Status;

namespace {

// Waits frame by frame until ready() or until `limit` real seconds have passed; tells which.
struct Deadline {
    engine::Engine& engine;
    double end;
    // The end is fixed once, on the unscaled clock, so a paused or slowed game does not stretch
    // the wait: a limit of 10 begun at 100 has passed at 110.
    Deadline(engine::Engine& e, float limit) : engine(e), end(e.time().unscaledTime + limit) {}
    bool Passed() const { return engine.time().unscaledTime >= end; }
};

}  // namespace

void ModuleNetwork::InitMatchmaking() {
    netBehavior_ = gameObject().GetComponent<Network::NetBehaviour>();
    if (!netBehavior_) netBehavior_ = &gameObject().AddComponent<Network::NetBehaviour>();
    Network::NetBehaviour& net = *netBehavior_;
    net.OnRoomJoined.Subscribe([this] {
        Log("OnRoomJoined");
        // The room service moves a waiting player into another room on its own; one that comes
        // after the player withdrew (or the search ended) starts nothing.
        if (!isOnlineMatchAsking_) {
            engine().log().Warning("[Network] A room was entered after the search had ended");
            return;
        }
        StopRoutine(coFindLimit);
        roomsToTry_.clear();
        OnJoined.Raise(Place::Room);
        isCreatingOnlineMatch_ = false;
    }, this);
    net.OnLobbyJoined.Subscribe([this] { OnJoined.Raise(Place::Lobby); }, this);
    net.OnRoomJoinFailed.Subscribe([this](const std::string& why) {
        engine().log().Warning("[Network] OnRoomJoinFailed: " + why);
        // The chosen room filled or closed meanwhile: the next one, and when none is left a room of
        // our own, rather than a search that never ends.
        if (isOnlineMatchAsking_ && isCreatingOnlineMatch_) JoinNextRoom();
        else OnJoinFailed.Raise(Place::Room);
    }, this);
    net.OnRoomCreateFailed.Subscribe([this](const std::string& code) {
        if (isOnlineMatchAsking_) EndSearch("OnRoomCreateFailed: " + code);
    }, this);
    net.OnRoomMatchFailed.Subscribe([this](bool timedOut, const std::string& code) {
        if (!isOnlineMatchAsking_ || !isCreatingOnlineMatch_) return;
        // No answer: the service may not pair players after all; the lobby's list still serves.
        if (timedOut) SearchTheLobbyList();
        else EndSearch("OnRoomCreateFailed: " + code);
    }, this);
    net.OnRoomLeft.Subscribe([this] { OnRoomLeft.Raise(); }, this);
    net.OnEnemyConnected.Subscribe([this](const Network::RoomPlayer& p) { OnEnemyConnected.Raise(p); }, this);
    net.OnEnemyDisconected.Subscribe([this](const Network::RoomPlayer& p) { OnEnemyDisconected.Raise(p); }, this);
    net.OnEventReceived.Subscribe([this](const Network::MatchMessage& m) { OnMatchMessage.Raise(m); }, this);
    net.OnRelayDisconnected.Subscribe([this](const std::string& cause) {
        OnRelayDisconnected.Raise(cause);
        // Lost while still looking: nothing more can come of this search.
        // A connection that could not be made or timed out is the network's; a refusal is not.
        const bool noConnection = cause == "ConnectFailed" || cause == "ServerTimeout" || cause == "ClientTimeout";
        if (isOnlineMatchAsking_) EndSearch("OnRelayDisconnected. Cause: " + cause, noConnection);
    }, this);
    // Every online match starts on a fresh connection.
    OnRoomLeft.Subscribe([this] {
        if (netBehavior_) netBehavior_->Disconnect();
    }, this);
    if (match) {
        match->OnlineMatchAsked.Subscribe([this] { OnlineMatchAsked(); }, this);
        match->OnlineMatchAskCanceled.Subscribe([this] { OnlineMatchAskCanceled(); }, this);
        match->OnMatchCreated.Subscribe([this](Match::Types) { isOnlineMatchAsking_ = false; }, this);
    }
}

void ModuleNetwork::SendMatchMessage(const Network::MatchMessage& message) {
    // Outside a room the message is dropped, and the caller is not told.
    if (IsInRoom()) netBehavior_->Send(message);
}

void ModuleNetwork::OnlineMatchAsked() {
    OnStatusChanged.Raise(Status::ConnectingToServer);
    isOnlineMatchAsking_ = true;
    isCreatingOnlineMatch_ = false;
    // Asking again starts over from the sign-in; an earlier run left alive would go on to look for
    // a room beside the new one.
    StopRoutine(coPrepareForOnlineMatch);
    coPrepareForOnlineMatch = StartRoutine(CR_PrepareForOnlineMatch());
}

void ModuleNetwork::OnlineMatchAskCanceled() {
    // The flags are cleared before the room and the connection are closed, because the events that
    // closing raises would otherwise be taken for a failed search and end it a second time.
    isOnlineMatchAsking_ = false;
    isCreatingOnlineMatch_ = false;
    roomsToTry_.clear();
    StopRoutine(coPrepareForOnlineMatch);
    StopRoutine(coFindLimit);
    if (!netBehavior_) return;
    if (netBehavior_->IsInRoom()) netBehavior_->LeaveRoom(false);
    if (netBehavior_->IsConnectedToMaster()) netBehavior_->Disconnect();
}

void ModuleNetwork::EndSearch(const std::string& why, bool noConnection) {
    engine().log().Warning("[Network] The search for an online match ended: " + why);
    StopRoutine(coFindLimit);
    isCreatingOnlineMatch_ = false;
    // Withdrawing leaves any room, closes the connection and shows the home screen.
    if (match) match->CancelAskingForOnlineMatch();
    if (popup && lang) popup->Show(lang->GetLocal(noConnection ? "warning_no_connection" : "warning_online_failed"), 0.25f, 2.5f, 1);
}

engine::Routine ModuleNetwork::CR_PrepareForOnlineMatch() {
    // Sign in. A sign-in that got no answer at all says so at once: waiting out the limit would
    // only end in a notice that blames the search.
    {
        const Deadline deadline(engine(), signInLimit);
        while (!isLoggedIn_) {
            if (deadline.Passed() || IsConnectionKnownLost()) {
                coPrepareForOnlineMatch = {};
                EndSearch("no sign-in", IsConnectionKnownLost());
                co_return;
            }
            if (isLoggingIn_) {
                co_await engine::wait::RealSeconds(0.25);
            } else {
                Login();
                co_await engine::wait::RealSeconds(1);
            }
        }
    }

    // Ban check: the back-end refuses a banned account's calls (AccountBanned), which the sign-in's own
    // handler answers with the ban dialog; an answer that says banned is taken the same way.
    {
        // Shared with the answer, which may come after this routine was stopped.
        auto banned = std::make_shared<std::optional<bool>>();
        auto unanswered = std::make_shared<bool>(false);
        Backend().Call(
            op::GetAccountInfo, nlohmann::json::object(),
            [banned](const nlohmann::json& answer) {
                const auto info = answer.is_object() ? answer.find("accountInfo") : answer.end();
                *banned = info != answer.end() && info->is_object() && info->value("banned", false) == true;
            },
            [banned, unanswered](const platform::BackendError& error) {
                if (error.Is(protocol::backend::ErrorCode::AccountBanned)) *banned = true;
                // The server is gone since the sign-in: nothing further can be asked of it.
                if (error.code == platform::BackendError::kNoAnswer) *unanswered = true;
            },
            this);
        const Deadline deadline(engine(), requestLimit);
        while (!*banned) {
            if (deadline.Passed() || *unanswered) {
                coPrepareForOnlineMatch = {};
                EndSearch(*unanswered ? "the back-end did not answer" : "the account's answer did not come", *unanswered);
                co_return;
            }
            co_await engine::wait::NextFrame();
        }
        if (**banned) {
            coPrepareForOnlineMatch = {};
            if (match) match->CancelAskingForOnlineMatch();
            OnOnlineModeAvailable.Raise(false);
            isPlayerBanned_ = true;
            if (customDialog && lang) customDialog->Show(lang->GetLocal("Oops"), lang->GetLocal("warning_ban"), nullptr, nullptr, nullptr);
            co_return;
        }
    }

    // Version check, and the room service's address.
    std::string minVersion;
    std::string relayAddress;
    {
        auto titleData = std::make_shared<std::optional<ModuleMain::TitleData>>();
        if (main) main->GetTitleData([titleData](const ModuleMain::TitleData& data) { *titleData = data; });
        const Deadline deadline(engine(), requestLimit);
        while (!*titleData) {
            if (deadline.Passed() || !main) {
                coPrepareForOnlineMatch = {};
                EndSearch("the title data did not come");
                co_return;
            }
            co_await engine::wait::NextFrame();
        }
        const ModuleMain::TitleData& data = **titleData;
        if (const auto found = data.find("min_version"); found != data.end()) minVersion = found->second;
        if (const auto found = data.find("relay"); found != data.end()) relayAddress = found->second;
        if (Utils::IsVersionBelow(appVersion, minVersion).value_or(false)) {
            coPrepareForOnlineMatch = {};
            if (match) match->CancelAskingForOnlineMatch();
            OnOnlineModeAvailable.Raise(false);
            OnNetworkNotCompatible.Raise();
            co_return;
        }
        if (relayAddress.empty()) {
            coPrepareForOnlineMatch = {};
            EndSearch("the title data names no room service (\"relay\")");
            co_return;
        }
    }

    // The room service: its connection, then its lobby.
    netBehavior_->Connect(relayAddress, minVersion, playerID_, roomServiceToken_, social ? social->Nickname() : "");
    {
        const Deadline deadline(engine(), connectLimit);
        while (!netBehavior_->IsConnectedToMaster()) {
            if (deadline.Passed()) {
                coPrepareForOnlineMatch = {};
                Error("Couldn't connect to the server. Is pre-authorized: " + std::string(isPreAuthorized_ ? "True" : "False"));
                EndSearch("no connection to the room service at " + relayAddress, true);
                co_return;
            }
            co_await engine::wait::NextFrame();
        }
    }
    if (!IsPreAuthorized()) {
        coPrepareForOnlineMatch = {};
        Error("Couldn't connect to the server. Is pre-authorized: False");
        EndSearch("not signed in");
        co_return;
    }
    netBehavior_->JoinLobby();
    {
        const Deadline deadline(engine(), connectLimit);
        while (!netBehavior_->IsJoinedLobby()) {
            if (deadline.Passed()) {
                coPrepareForOnlineMatch = {};
                EndSearch("the lobby was not entered");
                co_return;
            }
            co_await engine::wait::NextFrame();
        }
        // The name the opponent will read; it comes with the sign-in.
        while (social && social->Nickname().empty()) {
            if (deadline.Passed()) {
                coPrepareForOnlineMatch = {};
                EndSearch("the player has no name");
                co_return;
            }
            co_await engine::wait::Seconds(0.25);
        }
    }

    // The entry fee.
    auto affordable = std::make_shared<std::optional<bool>>();
    if (store) store->IsOnlineMatchAffordable([affordable](bool yes) { *affordable = yes; });
    else *affordable = true;
    {
        const Deadline deadline(engine(), requestLimit);
        while (!*affordable) {
            if (deadline.Passed()) {
                coPrepareForOnlineMatch = {};
                EndSearch("the wallet's answer did not come");
                co_return;
            }
            co_await engine::wait::NextFrame();
        }
    }
    coPrepareForOnlineMatch = {};
    if (!**affordable) {
        if (match) match->CancelAskingForOnlineMatch();
        if (popup && lang) popup->Show(lang->GetLocal("warning_no_coins"), 0.25f, 2.5f, 1);
        engine().log().Warning("[Network] You don't have enough coins");
        co_return;
    }
    InitializeOnlineMatch();
}

void ModuleNetwork::InitializeOnlineMatch() {
    OnStatusChanged.Raise(Status::FindingGame);
    isCreatingOnlineMatch_ = true;
    StopRoutine(coFindLimit);
    coFindLimit = StartRoutine(CR_FindLimit());
    // The service joins the best waiting room or opens one in a single step, so players who search
    // at the same moment meet rather than each opening a room.
    if (netBehavior_->CanMatchRooms()) {
        const Maps::Map* map = PickMap();
        if (!map) {
            EndSearch("no map to play on");
            return;
        }
        netBehavior_->MatchRoom(map->Name(), leaderboard ? leaderboard->PlayerRank() : 0);
        return;
    }
    SearchTheLobbyList();
}

void ModuleNetwork::SearchTheLobbyList() {
    if (netBehavior_->CountOfRooms() == 0) {
        CreateAndJoinNewRoom();
        return;
    }
    const int rank = leaderboard ? leaderboard->PlayerRank() : 0;
    roomsToTry_ = Network::RoomsToJoin(netBehavior_->RoomList(), rank);
    JoinNextRoom();
}

// Called once to begin with, then again by the join failure handler after each refusal. With three
// candidates that all refuse, the fourth call finds the list empty and creates a room.
void ModuleNetwork::JoinNextRoom() {
    // No waiting room qualifies, or each one tried was refused: the player's own room instead.
    if (roomsToTry_.empty()) {
        CreateAndJoinNewRoom();
        return;
    }
    const std::string room = roomsToTry_.front();
    // The room is taken off the list before it is asked for, because a refusal can call this
    // method again before JoinRoom returns, and the same room would then be tried once more.
    roomsToTry_.erase(roomsToTry_.begin());
    netBehavior_->JoinRoom(room);
}

const Maps::Map* ModuleNetwork::PickMap() {
    if (!maps || maps->Maps().empty()) return nullptr;
    const auto& all = maps->Maps();
    const Maps::Map* map = onlineMap.empty() ? nullptr : maps->GetMapByName(onlineMap);
    if (!map) map = &all[static_cast<size_t>(Utils::RandomOf(engine()).Range(0, static_cast<int>(all.size())))];
    return map;
}

void ModuleNetwork::CreateAndJoinNewRoom() {
    const Maps::Map* map = PickMap();
    if (!map) {
        EndSearch("no map to play on");
        return;
    }
    netBehavior_->CreateRoom(map->Name(), leaderboard ? leaderboard->PlayerRank() : 0);
}

engine::Routine ModuleNetwork::CR_FindLimit() {
    // A join or a create the room service never answers would leave the player on the finder for good.
    co_await engine::wait::RealSeconds(findLimit);
    // The handle is dropped before EndSearch, which stops coFindLimit and would otherwise stop
    // this very routine.
    coFindLimit = {};
    if (isCreatingOnlineMatch_) EndSearch("no room was entered within " + std::to_string(static_cast<int>(findLimit)) + " s");
}

}  // namespace Tessil::Modules
