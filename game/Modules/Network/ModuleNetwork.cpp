#include "Modules/Network/ModuleNetwork.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/Core/Application.h"
#include "engine/Storage/Paths.h"
#include "engine/UI/Button.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/ModuleMain.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "platform/Backend/DeviceId.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"
#include "Utils/Version.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {

// A member's text, empty when it is absent or not text: the answer comes from outside.
std::string TextOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// "true" or "false" in any letter case; anything else is none.
std::optional<bool> ParseBoolean(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

}  // namespace

ModuleNetwork::ModuleNetwork()
    : appVersion(engine::Application::kVersion),
      lang(this),
      store(this),
      match(this),
      maps(this),
      main(this),
      popup(this),
      home(this),
      customDialog(this),
      social(this, Injection::Optional),
      leaderboard(this) {}

ModuleNetwork::~ModuleNetwork() = default;

platform::BackendClient& ModuleNetwork::Backend() { return engine().Get<platform::BackendClient>(); }

bool ModuleNetwork::IsOnlineConfigured() const {
    const auto* backend = engine().FindService<platform::BackendClient>();
    return backend && backend->IsConfigured();
}

void ModuleNetwork::OnInit() {
    OnOnlineModeAvailable.Subscribe([this](bool available) { SetOnlineButton(available); }, this);
    OnNetworkNotCompatible.Subscribe([this] { SetOnlineButton(false); }, this);
    // A ticket the back-end no longer takes (expired, or the account banned since) means the
    // player is no longer signed in; the next Login() signs in again.
    Backend().OnSignedOut.Subscribe([this] { isLoggedIn_ = false; }, this);
    if (social) social->OnFacebookConnected.Subscribe([this](bool connected) { OnFacebookConnected(connected); }, this);
    engine().OnFocusChanged.Subscribe([this](bool focused) {
        if (focused) ReloginWhenOnline();
    }, this);
    InitMatchmaking();
    if (!IsOnlineConfigured()) {
        engine().log().Info("[Network] No back-end in this run: playing offline.");
        ShowConnectionOnButton();
        return;
    }
    // There is no asking the desktop whether it is online; a first sign-in that fails is retried
    // the same way, so a back-end that comes up after the game still signs the player in.
    ReloginWhenOnline();
}

const std::string& ModuleNetwork::DeviceID() {
    if (deviceID_.empty()) {
        const auto* paths = engine().FindService<engine::Paths>();
        std::string why;
        deviceID_ = platform::LoadOrCreateDeviceId(paths ? paths->persistentDataPath() : std::string("."), &why);
        if (!why.empty()) Error("The device id is kept for this run only: " + why);
    }
    return deviceID_;
}

bool ModuleNetwork::IsPreAuthorized() {
    if (!isPreAuthorized_) Login();
    return isPreAuthorized_;
}

void ModuleNetwork::Login() {
    if (isLoggingIn_ || isLoggedIn_) return;
    if (!IsOnlineConfigured()) return;
    isLoggingIn_ = true;
    Backend().LoginWithDevice(
        DeviceID(), createAccount, [this](const nlohmann::json& result) { PreAuthenticate(result); },
        [this](const platform::BackendError& error) { OnBackendLoginError(&error); }, this);
}

void ModuleNetwork::PreAuthenticate(const nlohmann::json& result) {
    playerID_ = TextOf(result, "playerId");
    Backend().Call(
        op::GetRoomServiceToken, nlohmann::json::object(),
        [this](const nlohmann::json& token) { AuthenticateRelay(token); },
        [this](const platform::BackendError& error) { OnBackendLoginError(&error); }, this);
    isLoggingIn_ = false;
    isPreAuthorized_ = true;
    isLoggedIn_ = true;
    isPlayerBanned_ = false;
    lastSignInUnanswered_ = false;
    ShowConnectionOnButton();
    lastFailureReport_.clear();
    loginDisplayName_.clear();
    if (const auto profile = result.find("playerProfile"); profile != result.end())
        loginDisplayName_ = TextOf(*profile, "displayName");
    OnPreAuth.Raise();
    CheckOnlineModeAvailability();
    Log("Login: Success! PlayerID: " + playerID_ + (result.contains("socialId") ? ". Entity type: social" : ". Entity type: device"));
}

void ModuleNetwork::AuthenticateRelay(const nlohmann::json& result) {
    // The room service admits the player with this token as its user id PlayerID; it is kept
    // until matchmaking connects to it.
    roomServiceToken_ = TextOf(result, "token");
}

void ModuleNetwork::OnBackendLoginError(const platform::BackendError* error) {
    isLoggingIn_ = false;
    isLoggedIn_ = false;
    lastSignInUnanswered_ = !error || error->code == platform::BackendError::kNoAnswer;
    ShowConnectionOnButton();
    if (error && error->Is(protocol::backend::ErrorCode::AccountBanned)) {
        isPlayerBanned_ = true;
        // A ban does not lift within a second: the retry loop stops; the next focus gain asks again.
        StopRoutine(coCheckOnline);
        if (customDialog)
            customDialog->Show(lang ? lang->GetLocal("Oops") : "Oops", lang ? lang->GetLocal("warning_ban") : "warning_ban",
                               nullptr, nullptr, nullptr);
        OnOnlineModeAvailable.Raise(false);
        OnPreAuthFailed.Raise();
        return;
    }
    if (error && error->Is(protocol::backend::ErrorCode::AccountNotFound)) Error("Account not found.");
    // The retry loop meets the same failure every second while the back-end is away: it is
    // reported when it first happens and again only when it changes.
    const std::string report = error ? error->Report() : "";
    if (report != lastFailureReport_ || report.empty()) Error("Back-end login failure. Error: " + report);
    lastFailureReport_ = report;
    OnPreAuthFailed.Raise();
}

void ModuleNetwork::ReloginWhenOnline() {
    if (isPreAuthorized_ || !IsOnlineConfigured()) return;
    Login();
    if (!isPreAuthorized_ && !coCheckOnline) coCheckOnline = StartRoutine(CR_ReloginWhenOnline());
}

engine::Routine ModuleNetwork::CR_ReloginWhenOnline() {
    // IsPreAuthorized calls Login(), which does nothing while a request is in flight: at most
    // one sign-in request at a time, and a failed one is retried within a second.
    while (!IsPreAuthorized()) co_await engine::wait::RealSeconds(1);
    coCheckOnline = {};
}

void ModuleNetwork::CheckOnlineModeAvailability() {
    if (!main) return;
    main->GetTitleData([this](const ModuleMain::TitleData& data) {
        const auto online = data.find("online");
        const std::optional<bool> available = online == data.end() ? std::nullopt : ParseBoolean(online->second);
        if (!available) {
            Error(online == data.end() ? "Title data has no \"online\"; online play stays as it was"
                                       : "Title data \"online\" is not true or false; online play stays as it was");
        }
        bool open = available.value_or(false);
        if (const auto minimum = data.find("min_version"); minimum != data.end()) {
            const std::optional<bool> below = Utils::IsVersionBelow(appVersion, minimum->second);
            if (!below) {
                Error("Title data \"min_version\" is not a version: \"" + minimum->second.substr(0, 40) + "\"");
            } else if (*below) {
                OnNetworkNotCompatible.Raise();
                open = false;
            }
        } else {
            Error("Title data has no \"min_version\"");
        }
        if (isPlayerBanned_) open = false;
        if (available) {
            OnOnlineModeAvailable.Raise(open);
            Log(std::string("Online mode available: ") + (open ? "True" : "False"));
        }
    });
}

void ModuleNetwork::SetOnlineButton(bool clickable) {
    if (home && home->btnOnline) home->btnOnline->interactable = clickable;
}

void ModuleNetwork::ShowConnectionOnButton() {
    if (!home || !home->btnOnline) return;
    engine::Button& button = *home->btnOnline;
    // The button keeps taking taps, so a player who tries is told why nothing can start.
    if (!onlineButtonColor_) onlineButtonColor_ = button.normalColor;
    button.normalColor = IsConnectionKnownLost() ? button.disabledColor : *onlineButtonColor_;
}

}  // namespace Tessil::Modules
