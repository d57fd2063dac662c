// ModuleNetwork's social-network sign-in: the network's token signs in to the
// identity's account (the back-end checks the token with the network); an
// identity it does not know yet is linked to the account signed in now, and one
// that belongs to another account moves this device there, after a warning.
#include <nlohmann/json.hpp>

#include "engine/Storage/Prefs.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ViewPopup.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {
constexpr int kAccountNotFound = 1001;
constexpr int kIdentityLinkedElsewhere = 1042;
}

bool ModuleNetwork::IsFacebookLinked() const {
    const engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    if (!prefs || playerID_.empty()) return false;
    return facebookLinkedId.AsString(*prefs).value_or("") == playerID_;
}

void ModuleNetwork::OnFacebookConnected(bool isConnected) {
    if (!isConnected || !social) return;
    if (!IsFacebookLinked() || social->FacebookToken().empty()) LoginWithFacebook();
}

void ModuleNetwork::LoginWithFacebook() {
    if (!IsOnlineConfigured()) return;
    if (IsFacebookLinked()) return LoginWithToken(false);
    // Signed in: the identity is offered to this account first. Only an identity that already has
    // an account of its own gets the warning that the game will move there; a new one simply joins.
    if (!isLoggedIn_ || !social) return WarnOfAccountMove();
    social->RefreshFacebookAccessToken([this](const std::string& token) {
        if (token.empty()) {
            social->DisconnectFacebook();
            OnFacebookLinkSettled.Raise();
            return;
        }
        Backend().Call(op::LinkFacebookAccount, {{"accessToken", token}},
            [this](const nlohmann::json&) {
                if (engine::Prefs* prefs = engine().FindService<engine::Prefs>()) facebookLinkedId.Set(*prefs, playerID_);
                OnFacebookLinkSettled.Raise();
            },
            [this](const platform::BackendError& error) {
                if (error.code == kIdentityLinkedElsewhere) return WarnOfAccountMove();
                Error("The social account could not be linked: " + error.Report());
                if (error.code == platform::BackendError::kNoAnswer && popup && lang)
                    popup->Show(lang->GetLocal("warning_no_connection"), 0.25f, 2.5f, 1);
                social->DisconnectFacebook();
                OnFacebookLinkSettled.Raise();
            },
            this);
    });
}

void ModuleNetwork::WarnOfAccountMove() {
    const auto text = [this](const char* id) { return lang ? lang->GetLocal(id) : std::string(id); };
    if (!customDialog) return;
    customDialog->Show(
        text("warning"), text("warning_acc_transfer"), nullptr,
        [this] {
            customDialog->Hide();
            UnlinkDevice([this] { LoginWithToken(true); });
        },
        [this] {
            customDialog->Hide();
            if (social) social->DisconnectFacebook();
        });
}

void ModuleNetwork::LoginWithToken(bool deviceUnlinked) {
    social->RefreshFacebookAccessToken([this, deviceUnlinked](const std::string& token) {
        if (token.empty()) {
            social->DisconnectFacebook();
            if (deviceUnlinked) LinkDevice();
            OnBackendLoginError(nullptr);
            return;
        }
        Backend().LoginWithSocialToken(
            token,
            [this](const nlohmann::json& result) {
                if (engine::Prefs* prefs = engine().FindService<engine::Prefs>())
                    facebookLinkedId.Set(*prefs, result.value("playerId", std::string()));
                PreAuthenticate(result);
                LinkDevice();
            },
            [this, token](const platform::BackendError& error) {
                if (error.code == kAccountNotFound) {
                    // No account has the identity yet: it joins the one signed in, and the device stays.
                    Backend().Call(op::LinkFacebookAccount, {{"accessToken", token}},
                        [this](const nlohmann::json&) {
                            if (engine::Prefs* prefs = engine().FindService<engine::Prefs>()) facebookLinkedId.Set(*prefs, playerID_);
                            OnFacebookLinkSettled.Raise();
                        },
                        [this](const platform::BackendError& linkError) {
                            Error("The social account could not be linked: " + linkError.Report());
                            OnFacebookLinkSettled.Raise();
                        },
                        this);
                    LinkDevice();
                    return;
                }
                social->DisconnectFacebook();
                // The device was taken from its account for the move; the old ticket still signs
                // that account in, so the device goes back to it rather than to a new account.
                LinkDevice();
                OnBackendLoginError(&error);
            },
            this);
    });
}

void ModuleNetwork::LinkDevice() {
    Backend().Call(op::LinkDevice, {{"deviceId", DeviceID()}}, nullptr,
                   [this](const platform::BackendError& error) { Error("The device could not be linked: " + error.Report()); },
                   this);
}

void ModuleNetwork::UnlinkDevice(std::function<void()> callback) {
    Backend().Call(op::UnlinkDevice, {{"deviceId", DeviceID()}},
                   [callback](const nlohmann::json&) { callback(); },
                   [callback](const platform::BackendError&) { callback(); }, this);
}

}  // namespace Tessil::Modules
