// The friends half of ModuleSocial: the friend list with its tags, friend
// requests sent, accepted and removed through the back-end's friend scripts,
// the friendly-battle invitations, and the way into a player's profile.
//
// The back-end is the authority on every relation: a request action changes
// the cached list at once (so the screen answers the tap), then the back-end
// is asked, and its answer, whatever it is, ends with the callback, so the
// screen redraws either way. Each full reload replaces the cache, so the last
// answer to arrive wins.
//
// The friend scripts tag both sides with the relation's new status
// themselves. The game writes no tags of its own after them: such a write
// arrives later than the script and could stamp an old kind over a newer one
// (a request the other player has accepted meanwhile would read as still
// waiting on this side for good).
#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/UI/ModuleUI.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewPopup.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {

platform::BackendClient& Backend(engine::Component& component) { return component.engine().Get<platform::BackendClient>(); }

// Every entry comes with its profile. With the social network connected, its friends who play
// join the list (the back-end asks the network for them, tagged friend_fb).
nlohmann::json FriendsRequest(bool withSocialFriends) { return {{"includeFacebookFriends", withSocialFriends}}; }

}  // namespace

void ModuleSocial::InitFriends() {
    // The friends tab's badge counts the requests waiting from the start, not only once the
    // friends screen has been opened.
    if (network) network->OnPreAuth.Subscribe([this] { LoadFriends(true, nullptr); }, this);
    StartRoutine(CR_WatchFriendRequests());
    // The pickers of the profile dialog choose what the player wears.
    if (profileDialog) profileDialog->OnHatPicked.Subscribe([this](const std::string& itemId) { SetHat(itemId); }, this);
    if (itemPicker) {
        itemPicker->OnItemPicked.Subscribe([this](const std::string& itemId) { SetIcon(itemId); }, this);
        itemPicker->SetActiveItem(IconId());
    }
    if (leaderboardView) {
        leaderboardView->OnProfileClicked.Subscribe([this](const std::string& playerId) { OpenProfile(playerId); }, this);
        // The own line opens the own profile too, so a player outside the top list can still choose
        // an icon and a hat.
        leaderboardView->OnPersonalClicked.Subscribe([this] {
            if (profileDialog) profileDialog->ShowPlayerProfile();
        }, this);
    }
    if (home) home->OnProfileClicked.Subscribe([this] {
        if (profileDialog) profileDialog->ShowPlayerProfile();
    }, this);
    if (ui) OnFriendRequestsLoaded.Subscribe([this](int amount) { ui->SetFriendRequestsAmount(amount); }, this);
    // No room, match or opponent comes from an invitation yet: the player is told so rather than
    // being sent to a match screen with no match on it.
    if (friendsView)
        friendsView->OnFriendlyBattleInviteAccepted.Subscribe([this](const std::string&) {
            if (popup && lang) popup->Show(lang->GetLocal("coming_soon"), 0.25f, 1, 1);
        }, this);
}

engine::Routine ModuleSocial::CR_WatchFriendRequests() {
    for (;;) {
        // Real time: the badge follows requests during a paused match too.
        co_await engine::wait::RealSeconds(requestsWatchTime);
        // The friends screen reads the list itself while it is shown.
        if (friendsView && friendsView->IsVisible()) continue;
        platform::BackendClient& backend = Backend(*this);
        if (!backend.IsSignedIn()) continue;
        // Only the count: the cache and the screen's lines change when the list is loaded for them.
        backend.Call(op::GetFriendsList, FriendsRequest(false),
            [this](const nlohmann::json& data) { OnFriendRequestsLoaded.Raise(Social::RequestsFromCount(Social::FriendsFromAnswer(data))); },
            [this](const platform::BackendError& error) {
                engine().log().Warning("[" + Type() + "] The friend requests could not be counted: " + error.Report());
            },
            this);
    }
}

Social::FriendEntry* ModuleSocial::CachedFriend(const std::string& userId) {
    if (!friendsCache_) return nullptr;
    for (Social::FriendEntry& entry : *friendsCache_)
        if (entry.FriendPlayerId == userId) return &entry;
    return nullptr;
}

int ModuleSocial::GetCachedFriendRequestsAmount() const {
    return friendsCache_ ? Social::RequestsFromCount(*friendsCache_) : 0;
}

void ModuleSocial::RaiseRequestCount() { OnFriendRequestsLoaded.Raise(GetCachedFriendRequestsAmount()); }

void ModuleSocial::LoadFriends(bool resetCache, FriendsCallback callback) {
    if (!resetCache && friendsCache_) {
        const FriendList list = FriendsList();
        if (callback) callback(list);
        OnFriendsLoaded.Raise(list);
        RaiseRequestCount();
        return;
    }
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) {
        OnFriendsLoadFailed.Raise();
        return;
    }
    backend.Call(op::GetFriendsList, FriendsRequest(IsFacebookConnected()),
        [this, callback](const nlohmann::json& data) {
            auto first = std::make_shared<FriendList>(Social::FriendsFromAnswer(data));
            LoadFriendsTags([this, first, callback](const FriendList& tagged) {
                Social::ApplyTags(*first, tagged);
                friendsCache_.emplace();
                for (Social::FriendEntry& entry : *first)
                    if (!CachedFriend(entry.FriendPlayerId)) friendsCache_->push_back(std::move(entry));
                const FriendList list = FriendsList();
                if (callback) callback(list);
                OnFriendsLoaded.Raise(list);
                RaiseRequestCount();
            });
        },
        [this](const platform::BackendError& error) {
            Error("The friend list could not be loaded: " + error.Report());
            OnFriendsLoadFailed.Raise();
        },
        this);
}

void ModuleSocial::LoadFriendsTags(std::function<void(const FriendList& tagged)> result) {
    // Only the tags of the back-end's own friendships are read here: the network is not asked twice.
    Backend(*this).Call(op::GetFriendsList, FriendsRequest(false),
        [result](const nlohmann::json& data) { result(Social::FriendsFromAnswer(data)); },
        [this](const platform::BackendError& error) {
            Error("The friend tags could not be loaded: " + error.Report());
            OnFriendsLoadFailed.Raise();
        },
        this);
}

void ModuleSocial::IsFriend(const std::string& userId, std::function<void(bool, const std::string&)> result) {
    LoadFriends(false, [userId, result](const FriendList& list) {
        if (!result) return;
        for (const Social::FriendEntry& entry : list)
            if (entry.FriendPlayerId == userId) return result(true, entry.FirstTag());
        result(false, "");
    });
}

void ModuleSocial::CacheFriendFromPlayerCache(const std::string& userId, const std::string& tag,
                                              const FriendsCallback& callback) {
    const Player* player = CachedPlayer(userId);
    if (player && !CachedFriend(userId)) {
        if (!friendsCache_) friendsCache_.emplace();
        Social::FriendEntry entry;
        entry.FriendPlayerId = userId;
        entry.Tags = std::vector<std::string>{tag};
        entry.Profile = {player->ID, player->Nickname, player->iconUrl, Social::UnixSecondsFromTicks(player->LastSeen)};
        friendsCache_->push_back(std::move(entry));
    }
    if (callback) callback(FriendsList());
}

void ModuleSocial::SendFriendRequest(const std::string& userId, FriendsCallback callback) {
    if (userId.empty()) return;
    if (!CachedFriend(userId)) CacheFriendFromPlayerCache(userId, Social::kTagRequestTo, callback);
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.ExecuteScript("SendFriendRequest", {{"receiver", userId}},
        [this, callback](const nlohmann::json&) {
            if (callback) callback(FriendsList());
        },
        [this, callback](const platform::BackendError& error) {
            engine().log().Warning("[" + Type() + "] The friend request was refused: " + error.Report());
            if (callback) callback(FriendsList());
        },
        this);
}

void ModuleSocial::AcceptFriendRequest(const std::string& userId, FriendsCallback callback) {
    if (userId.empty()) return;
    if (Social::FriendEntry* entry = CachedFriend(userId)) {
        if (entry->Tags) entry->Tags->assign(entry->Tags->size(), Social::kTagFriend);
        if (callback) callback(FriendsList());
        RaiseRequestCount();
    } else {
        GetPlayerData(userId, true, [this, userId, callback](const Player&) {
            CacheFriendFromPlayerCache(userId, Social::kTagFriend, callback);
        });
    }
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.ExecuteScript("AcceptFriendRequest", {{"userId", userId}},
        [this, callback](const nlohmann::json&) { LoadFriends(true, callback); },
        [this, callback](const platform::BackendError& error) {
            engine().log().Warning("[" + Type() + "] The friend request could not be accepted: " + error.Report());
            if (callback) callback(FriendsList());
        },
        this);
}

void ModuleSocial::RemoveFriend(const std::string& userId, FriendsCallback callback) {
    if (userId.empty()) return;
    if (friendsCache_) {
        const auto before = friendsCache_->size();
        std::erase_if(*friendsCache_, [&](const Social::FriendEntry& entry) { return entry.FriendPlayerId == userId; });
        if (friendsCache_->size() != before) {
            if (callback) callback(FriendsList());
            RaiseRequestCount();
        }
    }
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.ExecuteScript("RemoveFriend", {{"userId", userId}},
        [this, callback](const nlohmann::json&) {
            if (callback) callback(FriendsList());
        },
        [this, callback](const platform::BackendError& error) {
            engine().log().Warning("[" + Type() + "] The friend could not be removed: " + error.Report());
            if (callback) callback(FriendsList());
        },
        this);
}

void ModuleSocial::SendFriendlyBattleInvite(const std::string& userId) {
    if (!network) return;
    if (!network->IsPreAuthorized()) network->Login();
    if (!network->IsPreAuthorized()) return;
    Backend(*this).ExecuteScript("SendFriendlyBattleRequest", {{"friendId", userId}},
        [this](const nlohmann::json& result) {
            engine().log().Warning("[" + Type() + "] Success. " + result.dump());
        },
        [this](const platform::BackendError& error) { Error("Error. " + error.Report()); },
        this);
}

void ModuleSocial::GetFriendlyBattleInvites(bool resetCache, InvitesCallback callback) {
    if (!invitesIn_) invitesIn_.emplace();
    if (!invitesOut_) invitesOut_.emplace();
    if (resetCache) {
        invitesIn_->invites.clear();
        invitesOut_->invites.clear();
    }
    if (!invitesIn_->invites.empty() || !invitesOut_->invites.empty()) {
        if (callback) callback(invitesIn_, invitesOut_);
        return;
    }
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.ExecuteScript("GetFriendlyBattleInvites", nlohmann::json::object(),
        [this, callback](const nlohmann::json& result) {
            const auto text = [&](const char* key) {
                const auto it = result.find(key);
                return it != result.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            if (auto in = Social::InvitesFromText(text("invitesIn"))) invitesIn_ = std::move(in);
            if (auto out = Social::InvitesFromText(text("invitesOut"))) invitesOut_ = std::move(out);
            if (callback) callback(invitesIn_, invitesOut_);
        },
        [this, callback](const platform::BackendError& error) {
            engine().log().Warning("[" + Type() + "] The invitations could not be read: " + error.Report());
            if (callback) callback(std::nullopt, std::nullopt);
        },
        this);
}

void ModuleSocial::OpenProfile(const std::string& playerId) {
    if (profileDialog && !playerId.empty()) profileDialog->Show(playerId);
}

}  // namespace Tessil::Modules
