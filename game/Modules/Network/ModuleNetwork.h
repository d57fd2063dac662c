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
// The social-network sign-in (ModuleNetworkSocial.cpp): once the player
// connects the network, the token signs in to the identity's account; an
// identity the back-end does not know yet is linked to the account signed in,
// and one that belongs to another account moves the device there after a
// warning (its Cancel disconnects the network and changes nothing).
//
// Not here yet: the matchmaking half (rooms, the room service's connection).
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Engine.h"
#include "Modules/Module.h"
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

namespace Tessil::Modules {

class ModuleLanguage;
class ModuleMain;
class ModuleMaps;
class ModuleMatch;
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
    // The signed-in account is the one the social identity was last linked to on this device.
    bool IsFacebookLinked() const;

    engine::Event<> OnPreAuth;
    engine::Event<> OnPreAuthFailed;
    engine::Event<bool> OnOnlineModeAvailable;
    engine::Event<> OnNetworkNotCompatible;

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
    platform::BackendClient& Backend();
    // ---- the social-network sign-in (ModuleNetworkSocial.cpp)
    void OnFacebookConnected(bool isConnected);
    void LoginWithFacebook();
    void LoginWithToken(bool deviceUnlinked);
    void LinkDevice();
    void UnlinkDevice(std::function<void()> callback);
    Injection::Inject<ModuleSocial> social;
    const Utils::StoredValue facebookLinkedId{"facebookLinkedId", std::string()};

    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleStore> store;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleMaps> maps;
    Injection::Inject<ModuleMain> main;
    Injection::Inject<UI::Views::ViewPopup> popup;
    Injection::Inject<UI::Views::ViewHome> home;
    Injection::Inject<UI::Dialogs::DialogCustom> customDialog;

    std::string playerID_;
    std::string deviceID_;
    std::string loginDisplayName_;
    std::string roomServiceToken_;
    std::string lastFailureReport_;
    bool isLoggingIn_ = false;
    bool isLoggedIn_ = false;
    bool isPreAuthorized_ = false;
    bool isPlayerBanned_ = false;
    engine::RoutineHandle coCheckOnline;
};

}  // namespace Tessil::Modules
