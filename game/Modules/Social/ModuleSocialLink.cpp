// The social-network half of ModuleSocial: connecting the player's account on
// the network through its client (platform::SocialClient), the access token of
// this run, the fan check of the game's page and the like reward, and sharing
// (a result with a screenshot, the invitation, the store page).
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Platform/Window.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/ModuleMain.h"
#include "Modules/ModuleSettings.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "platform/OutsideWorld.h"
#include "platform/ShareSheet.h"
#include "platform/Social/SocialClient.h"
#include "UI/Dialogs/DialogShare.h"
#include "UI/Dialogs/DialogSocialSignIn.h"
#include "UI/Views/ViewFriends.h"
#include "Utils/FocusEventListener.h"

namespace Tessil::Modules {

namespace {

// The client comes as a reference and is used unchecked; the preferences below come as a pointer
// that may be null, and their users here test it first.
platform::SocialClient& SocialNetwork(engine::Component& c) { return c.engine().Get<platform::SocialClient>(); }

engine::Prefs* PrefsOf(const engine::Component& c) { return c.engine().FindService<engine::Prefs>(); }

}  // namespace

const std::vector<std::string>& ModuleSocial::ReadPermissions() {
    static const std::vector<std::string> permissions = {"public_profile", "user_friends", "user_likes"};
    return permissions;
}

bool ModuleSocial::IsFacebookConnected() const {
    const engine::Prefs* prefs = PrefsOf(*this);
    return prefs && isFacebookConnected.AsBool(*prefs);
}

bool ModuleSocial::IsFacebookFan() const {
    const engine::Prefs* prefs = PrefsOf(*this);
    return prefs && isFacebookFan.AsBool(*prefs);
}

// Wires the dialogs, buttons and title data to the methods below. Each dialog, view and module is
// tested first, so a scene lacking one goes without that route. The presenters capture the raw
// dialog pointer, so a dialog must live as long as the client or the share sheet can call it.
void ModuleSocial::InitLink() {
    // The desktop's stand-ins for the network's app and the phone's share sheet are dialogs of the game.
    if (signInDialog)
        SocialNetwork(*this).SetLoginPresenter([dialog = signInDialog.get()](const platform::SocialLoginPrompt& prompt) {
            dialog->Prompt(prompt);
        });
    if (shareDialog)
        engine().Get<platform::ShareSheet>().SetPresenter([dialog = shareDialog.get()](const platform::ShareItem& item) {
            dialog->ShowItem(item);
        });
    OnFacebookConnected.Subscribe([this](bool connected) { OnFacebookConnectedListener(connected); }, this);
    if (settings) settings->OnFacebookClicked.Subscribe([this] { ConnectFacebook(); }, this);
    // The store's like button, and the friends screen's connect and invite buttons.
    if (store) store->OnLikeFacebookClicked.Subscribe([this] { LikeFacebookPage(); }, this);
    if (friendsView) {
        friendsView->OnFacebookClicked.Subscribe([this] { ConnectFacebook(); }, this);
        friendsView->OnInviteFriendsClicked.Subscribe([this] { ShareInvite(); }, this);
    }
    // The page the back-end rewards the like of is the title data's, when it names one.
    if (network)
        network->OnPreAuth.Subscribe([this] {
            if (main) main->GetTitleData([this](const ModuleMain::TitleData& data) {
                if (const auto page = data.find("fb_page_id"); page != data.end() && !page->second.empty()) FB_PAGE_ID = page->second;
                // A shared server names its social network; the game's own is set up with its services.
                platform::SocialClient& client = SocialNetwork(*this);
                const auto address = data.find("social");
                if (!client.IsConfigured() && address != data.end() && address->second.rfind("http://", 0) == 0) {
                    platform::SocialConfig config;
                    config.baseUrl = address->second;
                    config.tokenFile = engine().Get<engine::Paths>().persistentDataPath() + "/social-token.json";
                    client.Configure(config);
                }
            });
        }, this);
}

// Both ways in end alike: the flag is stored, the event is raised and then the caller's callback
// runs, so a callback finds the listeners already told. A cancelled or failed sign-in goes the
// same way with false.
void ModuleSocial::ConnectFacebook(std::function<void(bool)> result) {
    platform::SocialClient& client = SocialNetwork(*this);
    // Copies the callback instead of referring to it, because Init takes this step and can run it
    // after the method has returned.
    const auto connect = [this, result] {
        platform::SocialClient& c = SocialNetwork(*this);
        if (c.IsLoggedIn()) {
            // Silent: the network's app already has the person; the token stays as it was.
            if (engine::Prefs* prefs = PrefsOf(*this)) isFacebookConnected.Set(*prefs, true);
            OnFacebookConnected.Raise(true);
            if (result) result(true);
            Log("Connected to the social network silently");
            return;
        }
        c.LogInWithReadPermissions(ReadPermissions(), [this, result](const platform::SocialLoginResult& answer) {
            const bool connected = !answer.cancelled && answer.error.empty();
            if (engine::Prefs* prefs = PrefsOf(*this)) isFacebookConnected.Set(*prefs, connected);
            // Set before the event is raised: the listener's fan check asks for the token, and
            // would otherwise find the old or empty one.
            facebookToken_ = connected ? answer.accessToken.token : std::string();
            Log(connected ? "Connected to the social network"
                          : answer.cancelled ? "The social sign-in was cancelled"
                                             : "The social sign-in failed: " + answer.error);
            OnFacebookConnected.Raise(connected);
            if (result) result(connected);
        }, this);
    };
    if (client.IsInitialized()) return connect();
    client.Init(connect);
}

// Clears the token and the connected flag even when the client has no session to end, so the
// game's own state cannot stay connected. The stored fan flag is left as it is.
void ModuleSocial::DisconnectFacebook() {
    platform::SocialClient& client = SocialNetwork(*this);
    if (client.IsLoggedIn()) client.LogOut();
    facebookToken_.clear();
    if (engine::Prefs* prefs = PrefsOf(*this)) isFacebookConnected.Set(*prefs, false);
    OnFacebookConnected.Raise(false);
    Log("Disconnected from the social network");
}

// Tries the nearest source first: the token kept for this run, then a refresh by a logged-in
// client, then a full sign-in. With a token in hand the client is not asked at all.
void ModuleSocial::RefreshFacebookAccessToken(std::function<void(const std::string&)> callback) {
    if (!facebookToken_.empty()) {
        if (callback) callback(facebookToken_);
        return;
    }
    platform::SocialClient& client = SocialNetwork(*this);
    if (client.IsInitialized() && client.IsLoggedIn()) {
        client.RefreshCurrentAccessToken([this, callback](const platform::SocialAccessToken& token, const std::string& error) {
            if (!error.empty()) Error("The social network's token could not be refreshed: " + error);
            facebookToken_ = token.token;
            if (callback) callback(facebookToken_);
        }, this);
        return;
    }
    ConnectFacebook([this, callback](bool connected) {
        // A refused sign-in is settled by clearing the connection state, and the callback is not
        // called, so a caller must not count on an answer.
        if (!connected) return DisconnectFacebook();
        if (callback) callback(facebookToken_);
    });
}

void ModuleSocial::OnFacebookConnectedListener(bool isConnected) {
    if (isConnected) CheckIsFacebookFan();
}

// A stored yes is final: it is announced again and no request is made. A stored no is asked anew
// each time, which is how a like given since then is found.
void ModuleSocial::CheckIsFacebookFan(std::function<void(bool)> result) {
    if (IsFacebookFan()) {
        OnFacebookFan.Raise(true);
        if (result) result(true);
        return;
    }
    if (network && !network->WasPreAuthorized()) network->Login();
    platform::SocialClient& client = SocialNetwork(*this);
    if (network && network->WasPreAuthorized() && client.IsInitialized() && client.IsLoggedIn()) return FanCheck(result);
    ConnectFacebook([this, result](bool) { FanCheck(result); });
}

void ModuleSocial::FanCheck(std::function<void(bool)> result) {
    // The token may have run out since it was read: refresh it first, then ask.
    RefreshFacebookAccessToken([this, result](const std::string&) {
        SocialNetwork(*this).GraphGet("/me/likes/" + FB_PAGE_ID, [this, result](const platform::SocialGraphResult& answer) {
            // A result that is no object and one without data both give the end iterator, so one
            // comparison below covers them. Such an answer leaves the stored flag untouched and
            // does not reach the callback.
            const auto data = answer.result.is_object() ? answer.result.find("data") : answer.result.end();
            if (!answer.error.empty() || data == answer.result.end() || !data->is_array()) {
                if (!answer.error.empty()) Error("The fan check failed: " + answer.error);
                return;
            }
            // The network answers with a list of matching likes: an empty array means no fan, one
            // entry means a fan.
            const bool fan = !data->empty();
            if (engine::Prefs* prefs = PrefsOf(*this)) isFacebookFan.Set(*prefs, fan);
            OnFacebookFan.Raise(fan);
            if (result) result(fan);
        }, this);
    });
}

void ModuleSocial::LikeFacebookPage() {
    if (!network) return;
    if (!network->WasPreAuthorized()) network->Login();
    // Authorization has to be in place when Login returns; otherwise the press ends here without
    // opening the page.
    if (!network->WasPreAuthorized()) return;
    const auto check = [this] {
        CheckIsFacebookFan([this](bool wasLiked) {
            // Someone who already likes the page gets neither the page nor a claim. For others the
            // claim is registered before the page opens, so that the change of focus the link
            // causes finds it waiting.
            if (wasLiked) return;
            if (main && main->FocusEventListener) main->FocusEventListener->Add(true, [this] { ClaimLikeReward(); });
            const std::string page = SocialNetwork(*this).PageLink(FB_PAGE_ID);
            if (!engine().Get<platform::OutsideWorld>().OpenLink(page)) Error("The game's page could not be opened: " + page);
        });
    };
    if (!facebookToken_.empty()) return check();
    ConnectFacebook([check](bool) { check(); });
}

// Repeats the fan check, which after the earlier no asks the network again, and runs the reward
// script only on a yes.
void ModuleSocial::ClaimLikeReward() {
    CheckIsFacebookFan([this](bool isLiked) {
        if (!isLiked) return;
        platform::BackendClient& backend = engine().Get<platform::BackendClient>();
        backend.ExecuteScript("GetFacebookLikeReward", nullptr, [this](const nlohmann::json& result) {
            if (!result.is_object() || !result.value("status", false)) return;
            const auto balance = result.find("balance");
            if (balance == result.end() || !balance->is_number_integer()) return;
            if (store) store->SetLocalPlayerBalance(balance->get<int>());
        }, {}, this);
    });
}

// Without the language module the localization keys themselves are the text. A rank of 12 appends
// the rank phrase and 12; a rank of 0, also used when there are no local statistics, appends
// nothing.
std::string ModuleSocial::ShareText() const {
    std::string text = lang ? lang->GetLocal("share_msg") : "share_msg";
    const int rank = leaderboard && leaderboard->LocalStats ? leaderboard->PlayerRank() : 0;
    if (rank > 0) text += (lang ? lang->GetLocal("share_rnk") : "share_rnk") + std::to_string(rank);
    return text;
}

void ModuleSocial::StartSharing() { StartRoutine(CR_StartSharing(ShareText())); }

// The text is taken by value so that it lives in the coroutine's frame across the wait; a
// reference to the temporary made by StartSharing would be dangling by then.
engine::Routine ModuleSocial::CR_StartSharing(std::string text) {
    // The picture is the frame as the player saw it, fully drawn.
    co_await engine::wait::EndOfFrame();
    const std::string folder = engine().Get<engine::Paths>().temporaryCachePath();
    std::error_code ignored;
    // The error_code overload does not throw; a folder that could not be made shows up as a failed
    // screenshot below.
    std::filesystem::create_directories(folder, ignored);
    const std::string picture = folder + "/screenshot.png";
    if (!engine().Get<engine::Window>().SaveScreenshot(picture)) {
        Error("The screenshot to share could not be written: " + picture);
        co_return;
    }
    engine().Get<platform::ShareSheet>().Share({"", text, picture});
}

void ModuleSocial::ShareInvite() {
    const std::string subject = lang ? lang->GetLocal("invite_friends_subject") : "invite_friends_subject";
    const std::string message = lang ? lang->GetLocal("invite_friends_message") : "invite_friends_message";
    engine().Get<platform::ShareSheet>().Share({subject, message + ": " + gameWebAddress, ""});
}

void ModuleSocial::RateUs() {
    if (!engine().Get<platform::OutsideWorld>().OpenAppInStore(storeAppId)) Error("The store page could not be opened: " + storeAppId);
}

}  // namespace Tessil::Modules
