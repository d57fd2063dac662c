#pragma once
// Keeps the player signed in to the back-end: signs the device in at start
// (creating the account on first use), retries every second of real time
// until a sign-in has succeeded, fetches the room service's token, and tells
// the rest of the game when the player is known (OnPreAuth), when a sign-in
// failed (OnPreAuthFailed) and whether online play is open.
//
// A run without a back-end (a script or headless run with no --server, or
// --offline) is offline: the module says so once in the log and never asks.
//
// The matchmaking half (ModuleNetworkMatchmaking.cpp): when the player asks
// for an online match it makes sure the player is signed in, not banned and
// on a version that may play, connects to the room service, enters its
// lobby, checks the entry fee can be paid, and joins a waiting room or
// creates one. Every wait of the search has a time limit, and every way it
// can fail ends it on the home screen with a notice: the player is never
// left on the finder with nothing happening.
//
// The social-network sign-in (ModuleNetworkSocial.cpp): once the player
// connects the network, the token signs in to the identity's account; an
// identity the back-end does not know yet is linked to the account signed in,
// and one that belongs to another account moves the device there after a
// warning (its Cancel disconnects the network and changes nothing).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "Modules/Module.h"
#include "Modules/Network/NetBehaviour.h"
#include "Modules/Network/NetworkTypes.h"
#include "Utils/StoredValue.h"

namespace platform {
class BackendClient;
struct BackendError;
}

namespace Tessil::UI::Dialogs {
class DialogCustom;
}
namespace Tessil::UI::Views {
class ViewHome;
class ViewPopup;
}

namespace Tessil::Modules::Maps {
class Map;
}

namespace Tessil::Modules {

class ModuleLanguage;
class ModuleMain;
class ModuleMaps;
class ModuleMatch;
class ModuleLeaderboard;
class ModuleSocial;
class ModuleStore;

class ModuleNetwork : public Module {
public:
    ModuleNetwork();
    ~ModuleNetwork() override;

    // Scene settings: the version the title data's "min_version" is compared with, and whether a
    // device sign-in makes the account when the device has none (it does, but on a device that
    // must only reach an existing account).
    std::string appVersion;
    bool createAccount = true;

    // Starts a device sign-in unless one is in flight or the player is signed in.
    void Login();

    // The back-end's id of the signed-in player; empty before the first sign-in.
    const std::string& PlayerID() const { return playerID_; }
    // The device's secret id, made on the first run and kept in the data folder.
    const std::string& DeviceID();
    // The display name of the last sign-in's profile; empty when it carried none.
    const std::string& LoginDisplayName() const { return loginDisplayName_; }
    // The room service's token of the last sign-in, for the room service to admit the player.
    const std::string& RoomServiceToken() const { return roomServiceToken_; }

    bool IsLoggingIn() const { return isLoggingIn_; }
    bool IsLoggedIn() const { return isLoggedIn_; }
    bool IsPlayerBanned() const { return isPlayerBanned_; }
    // Starts a sign-in when none has succeeded yet, then tells whether one has.
    bool IsPreAuthorized();
    // Whether a sign-in has succeeded in this run, without starting one.
    bool WasPreAuthorized() const { return isPreAuthorized_; }
    // Whether this run has a back-end at all.
    bool IsOnlineConfigured() const;
    // Known now to have no connection: a run without a back-end, or one whose last sign-in got no
    // answer at all (and none has succeeded since). What needs the server says so at once then.
    bool IsConnectionKnownLost() const { return !IsOnlineConfigured() || (!isLoggedIn_ && lastSignInUnanswered_); }
    // The signed-in account is the one the social identity was last linked to on this device.
    bool IsFacebookLinked() const;

    engine::Event<> OnPreAuth;
    engine::Event<> OnPreAuthFailed;
    engine::Event<bool> OnOnlineModeAvailable;
    engine::Event<> OnNetworkNotCompatible;
    // The social identity's link with the account signed in is settled (linked, or given up).
    engine::Event<> OnFacebookLinkSettled;

    // ---- matchmaking
    enum class RoomProperty { Map = 0, Rank = 1 };
    static const char* GetRoomPropertyCode(RoomProperty property) { return property == RoomProperty::Map ? "m" : "r"; }

    // The player asked for an online match and no match has been created since.
    bool IsOnlineMatchAsking() const { return isOnlineMatchAsking_; }
    // A room is being chosen, joined or created: the request cannot be withdrawn now.
    bool IsCreatingOnlineMatch() const { return isCreatingOnlineMatch_; }
    Network::NetBehaviour* NetBehavior() const { return netBehavior_; }
    bool IsInRoom() const { return netBehavior_ && netBehavior_->IsInRoom(); }

    // The time limits of the search's waits, in real seconds (scene settings; tests shorten them).
    float signInLimit = 20;    // until a sign-in has succeeded
    float requestLimit = 15;   // each back-end answer (the account, the title data, the fee check)
    float connectLimit = 15;   // the room service's connection and its lobby
    float findLimit = 20;      // from the first join or create until a room is entered
    // The map of every room this device creates (a scene setting for scripts); empty or unknown: a random one.
    std::string onlineMap;

    engine::Event<Network::Status> OnStatusChanged;
    engine::Event<Network::Place> OnJoined;
    engine::Event<Network::Place> OnJoinFailed;
    engine::Event<const Network::RoomPlayer&> OnEnemyConnected;
    engine::Event<const Network::RoomPlayer&> OnEnemyDisconected;
    engine::Event<> OnRoomLeft;
    // The room service's connection ended; the cause's name (ClientDisconnect when the game closed it).
    engine::Event<const std::string&> OnRelayDisconnected;
    // Every match message received from the room (the own turn messages among them).
    engine::Event<const Network::MatchMessage&> OnMatchMessage;

    // Sends a match message to the room; nothing when not in a room.
    void SendMatchMessage(const Network::MatchMessage& message);

protected:
    void OnInit() override;

private:
    void PreAuthenticate(const nlohmann::json& result);
    void AuthenticateRelay(const nlohmann::json& result);
    void OnBackendLoginError(const platform::BackendError* error);
    void ReloginWhenOnline();
    engine::Routine CR_ReloginWhenOnline();
    void CheckOnlineModeAvailability();
    void SetOnlineButton(bool clickable);
    // The online button looks off while the connection is known lost; it still answers a tap, with
    // the notice that says so.
    void ShowConnectionOnButton();
    platform::BackendClient& Backend();
    // ---- the social-network sign-in (ModuleNetworkSocial.cpp)
    void OnFacebookConnected(bool isConnected);
    void LoginWithFacebook();
    void WarnOfAccountMove();
    void LoginWithToken(bool deviceUnlinked);
    void LinkDevice();
    void UnlinkDevice(std::function<void()> callback);
    const Utils::StoredValue facebookLinkedId{"facebookLinkedId", std::string()};

    // ---- matchmaking (ModuleNetworkMatchmaking.cpp)
    void InitMatchmaking();
    void OnlineMatchAsked();
    void OnlineMatchAskCanceled();
    engine::Routine CR_PrepareForOnlineMatch();
    void InitializeOnlineMatch();
    void JoinNextRoom();
    void SearchTheLobbyList();  // for a room service that does not pair players itself
    const Maps::Map* PickMap();
    void CreateAndJoinNewRoom();
    // Ends the search on the home screen with a notice; why goes to the log. noConnection: the
    // notice says the connection is missing rather than that no match was found.
    void EndSearch(const std::string& why, bool noConnection = false);
    engine::Routine CR_FindLimit();

    Network::NetBehaviour* netBehavior_ = nullptr;
    bool isOnlineMatchAsking_ = false;
    bool isCreatingOnlineMatch_ = false;
    std::vector<std::string> roomsToTry_;  // the qualifying rooms not yet tried, best first
    engine::RoutineHandle coPrepareForOnlineMatch;
    engine::RoutineHandle coFindLimit;

    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleStore> store;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleMaps> maps;
    Injection::Inject<ModuleMain> main;
    Injection::Inject<UI::Views::ViewPopup> popup;
    Injection::Inject<UI::Views::ViewHome> home;
    Injection::Inject<UI::Dialogs::DialogCustom> customDialog;
    Injection::Inject<ModuleSocial> social;
    Injection::Inject<ModuleLeaderboard> leaderboard;

    std::string playerID_;
    std::string deviceID_;
    std::string loginDisplayName_;
    std::string roomServiceToken_;
    std::string lastFailureReport_;
    bool isLoggingIn_ = false;
    bool isLoggedIn_ = false;
    bool isPreAuthorized_ = false;
    bool isPlayerBanned_ = false;
    bool lastSignInUnanswered_ = false;
    std::optional<engine::Color> onlineButtonColor_;  // its own look, for when the connection is back
    engine::RoutineHandle coCheckOnline;
};

}  // namespace Tessil::Modules
