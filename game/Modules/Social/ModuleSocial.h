#pragma once
// Who the players are: the local player's display name (Nickname), the default
// name of a new account, renaming, the chosen icon, a cache of every player
// record the game has looked at, the local player's record kept on the device
// (so the home screen shows the player at once, before the sign-in completes)
// and the title news loaded after sign-in.
//
// Sections: identity (SetNickname, default name, rename) - records (cache,
// GetPlayerData, the local files) - icons - news.
//
// Every back-end call is made signed in, hosted by this module, and copies
// its answer into the module's state when it arrives.
//
// The friends half (friend list, requests, friendly-battle invitations and
// opening a profile) is declared in its own block below and defined in
// ModuleSocialFriends.cpp; wearing items likewise in ModuleSocialItems.cpp.
// The social-network link (connection, likes, sharing) likewise in
// ModuleSocialLink.cpp.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Event.h"
#include "engine/Core/Math.h"
#include "CloudScript/StatisticValue.h"
#include "engine/Render/Sprite.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"
#include "Modules/Social/Friends.h"
#include "Modules/Social/News.h"
#include "Modules/Store/CatalogItem.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {
class ViewFriends;
class ViewHome;
class ViewLeaderboard;
class ViewPopup;
}

namespace Tessil::UI::Dialogs {
class DialogItemPicker;
class DialogProfile;
}
namespace Tessil::UI::Dialogs {
class DialogShare;
class DialogSocialSignIn;
}

namespace Tessil::Modules {

class ModuleLanguage;
class ModuleLeaderboard;
class ModuleMain;
class ModuleStore;
class ModuleNetwork;
class ModuleSettings;
class ModuleStore;
class ModuleUI;

class ModuleSocial : public Module {
public:
    ModuleSocial();
    ~ModuleSocial() override;

    // Scene settings.
    std::string txtPrenames;           // name stems of default names, one a line
    engine::SpritePtr texIconDefault;  // the icon of players without an avatar

    engine::Event<const std::string&> OnNameSet;
    engine::Event<> OnRenameFailed;
    engine::Event<const Player&> OnLocalPlayerDataLoaded;
    engine::Event<const std::optional<Social::NewsItem>&> OnNewsLoaded;

    const std::string& Nickname() const { return nickname_; }
    // The local player's back-end id; empty before the first sign-in of this run.
    std::string PlayerID() const;
    std::string IconId() const;

    // ---- identity
    // A random stem of txtPrenames followed by a number from 1000 to 9998.
    std::string GenerateDefaultName();
    // Makes name the local display name everywhere in the client; nothing for an empty or the
    // current name.
    void SetNickname(const std::string& nickname);
    // Asks the back-end to rename the player to the admissible part of nameRequested. True when a
    // request went out (OnNameSet or OnRenameFailed follows); false when nothing was sent: not
    // signed in, or no admissible name in the request.
    bool SetNewName(const std::string& nameRequested);
    bool RenameInFlight() const { return renameInFlight_; }

    // ---- records
    // A player's record: from the cache when useCache and it is there, else from the back-end
    // (profile and statistics; nothing is called when the profile cannot be had).
    void GetPlayerData(const std::string& playerId, bool useCache, std::function<void(const Player&)> callback);
    void CachePlayer(const Player& player);
    const Player* CachedPlayer(const std::string& playerId) const;
    // Writes the record's two files (icon and record) and caches it.
    void SaveLocalPlayerData(Player player);
    // Reads the record of the previous run from the device and announces it; nothing without one.
    void LoadLocalPlayerData();

    // ---- news
    // Asks the back-end for the newest news item and raises OnNewsLoaded with it.
    void LoadNews();

    // ---- icons
    // The image of an avatar address: the default icon for an empty one; a web address is
    // downloaded (through the image cache); anything else is a content key of the back-end.
    // result may run twice: the default icon first, then the download.
    void LoadIcon(const std::string& address, std::function<void(const engine::SpritePtr&)> result);

    // ---- wearing items (bought icons and hats; ModuleSocialItems.cpp)
    // Raised when the local player's hat changed (SetHat, or a hat taken off because it was not
    // owned or could not be stored): whoever shows the local player asks LoadHat again.
    engine::Event<> OnLocalHatChanged;
    // Wears the catalog icon itemId as the avatar, on the back-end (avatar address) and in the
    // local record; an empty id goes back to the default icon. Nothing for the icon worn now.
    void SetIcon(const std::string& itemId);
    // Wears the hat itemId (an owned one: otherwise it is taken off), kept in the player's public
    // user data "Hat"; an empty id takes the hat off. Nothing for the hat worn now.
    void SetHat(const std::string& itemId);
    std::string HatId() const;
    // A completed purchase: an "Icons" item is worn as the icon, a "Hats" item as the hat;
    // other classes are ignored.
    void SetPurchasedItem(const Store::CatalogItem& item);
    // The hat a player wears (local or any other) and where it sits: drawn as wide as the icon,
    // its centre offset from the icon's centre by offset times the icon's width (y up, so a
    // positive y is above the middle). A null sprite and (0, 0) when the player wears none or it
    // cannot be had (not signed in, no such item, a picture that does not load: logged, naming
    // the item). result is called once.
    void LoadHat(const std::string& playerId, std::function<void(engine::SpritePtr hat, engine::Vec2 offset)> result);
    // One user-data value of a player; none when it has none, the read failed or nobody is
    // signed in. The local player's values are read once and then kept (SetHat keeps "Hat" up to
    // date), so the local player always sees the hat just chosen.
    void LoadUserData(const std::string& playerId, const std::string& key, std::function<void(std::optional<std::string>)> result);

    // ---- friends and friendly battles (ModuleSocialFriends.cpp)
    // Every callback that gets "the list" gets a copy of the friend list in the back-end's order.
    using FriendList = Social::FriendList;
    using FriendsCallback = std::function<void(const FriendList&)>;
    using InvitesCallback = std::function<void(const std::optional<Social::FriendlyBattleInvite>& invitesIn,
                                               const std::optional<Social::FriendlyBattleInvite>& invitesOut)>;
    // Raised whenever a load delivers the list.
    engine::Event<const FriendList&> OnFriendsLoaded;
    // Raised when a load could not deliver the list (no sign-in, no answer, a refusal).
    engine::Event<> OnFriendsLoadFailed;
    // The number of received requests, after loads and local changes.
    engine::Event<int> OnFriendRequestsLoaded;

    // The friend list: the cached one unless resetCache or none is cached yet, else two reads of the
    // back-end (the list with profiles, then its tags). Nothing is delivered when not signed in or
    // when a read fails (the cache keeps what it had).
    void LoadFriends(bool resetCache, FriendsCallback callback);
    // Whether userId has an entry of any kind, and its first tag.
    void IsFriend(const std::string& userId, std::function<void(bool found, const std::string& tag)> result);
    // Each calls back with the list after its local change and again once the back-end answered,
    // whether it agreed or not, so a screen redraws either way.
    void SendFriendRequest(const std::string& userId, FriendsCallback callback);
    void AcceptFriendRequest(const std::string& userId, FriendsCallback callback);
    // Removes a friend, refuses a received request or withdraws a sent one.
    void RemoveFriend(const std::string& userId, FriendsCallback callback);
    void SendFriendlyBattleInvite(const std::string& userId);
    // The invitations: read from the back-end when resetCache or none are cached. A failed read
    // answers (none, none); when not signed in nothing is called.
    void GetFriendlyBattleInvites(bool resetCache, InvitesCallback callback);
    int GetCachedFriendRequestsAmount() const;
    // Seconds between the reads of the friend list that keep the friends tab's badge up to date.
    float requestsWatchTime = 5;
    // The cached list; null before the first load.
    const FriendList* CachedFriends() const { return friendsCache_ ? &*friendsCache_ : nullptr; }
    // The one way into any player's profile (the leaderboard, the friends screen, the chat, game
    // over): the profile dialog for playerId.
    void OpenProfile(const std::string& playerId);
    // ---- the social-network link: connection, likes and sharing (ModuleSocialLink.cpp)
    // Scene settings: the game's page on the network (title data "fb_page_id" overrides it after
    // a sign-in, so the game asks for the page whose like the back-end rewards), the app id whose
    // store page RateUs opens, and the game's web address of the invitation.
    std::string FB_PAGE_ID;
    std::string storeAppId;
    std::string gameWebAddress;
    // The permissions asked of the network, in this order.
    static const std::vector<std::string>& ReadPermissions();

    engine::Event<bool> OnFacebookConnected;  // after every connection attempt and disconnection
    engine::Event<bool> OnFacebookFan;        // after every fan check

    bool IsFacebookConnected() const;
    bool IsFacebookFan() const;
    const std::string& FacebookToken() const { return facebookToken_; }
    void ConnectFacebook(std::function<void(bool)> result = nullptr);
    void DisconnectFacebook();
    // A valid access token, connecting first if needed; not called when the connection fails.
    void RefreshFacebookAccessToken(std::function<void(const std::string&)> callback);
    void CheckIsFacebookFan(std::function<void(bool)> result = nullptr);
    // The store's like button: the page opens; back in the game a new like is rewarded once.
    void LikeFacebookPage();
    // The game-over screen's share: a screenshot of this frame and the text, on the share sheet.
    void StartSharing();
    void ShareInvite();
    void RateUs();
    // The share text: "share_msg", and with a rank above 0 "share_rnk" and the rank.
    std::string ShareText() const;

protected:
    void OnInit() override;

private:
    void InitFriends();
    // Reads the friend list again every few seconds while signed in, so the friends tab's badge
    // counts a request that arrives later, on whatever screen the player is.
    engine::Routine CR_WatchFriendRequests();
    FriendList FriendsList() const { return friendsCache_ ? *friendsCache_ : FriendList(); }
    void CacheFriendFromPlayerCache(const std::string& userId, const std::string& tag, const FriendsCallback& callback);
    void LoadFriendsTags(std::function<void(const FriendList& tagged)> result);
    void RaiseRequestCount();
    Social::FriendEntry* CachedFriend(const std::string& userId);

    std::optional<FriendList> friendsCache_;
    std::optional<Social::FriendlyBattleInvite> invitesIn_, invitesOut_;
    Injection::Inject<UI::Dialogs::DialogProfile> profileDialog;
    Injection::Inject<UI::Dialogs::DialogItemPicker> itemPicker;
    Injection::Inject<UI::Views::ViewFriends> friendsView;
    Injection::Inject<UI::Views::ViewPopup> popup;
    Injection::Inject<ModuleUI> ui;
    Injection::Inject<UI::Views::ViewLeaderboard> leaderboardView;
    // ---- end of the friends half
    void InitLink();
    void OnFacebookConnectedListener(bool isConnected);
    void FanCheck(std::function<void(bool)> result);
    void ClaimLikeReward();
    engine::Routine CR_StartSharing(std::string text);

    // Filled optionally (constructed in ModuleSocial.cpp).
    Injection::Inject<ModuleLeaderboard> leaderboard;
    Injection::Inject<UI::Dialogs::DialogShare> shareDialog;
    Injection::Inject<UI::Dialogs::DialogSocialSignIn> signInDialog;
    const Utils::StoredValue isFacebookConnected{"isFacebookConnected", false};
    const Utils::StoredValue isFacebookFan{"isFacebookFan", false};
    std::string facebookToken_;
    // ---- end of the social-network link

    void OnPreAuth();
    // The leaderboard's newest figures for the local player, so the record (and what shows it when
    // it is announced again, e.g. after a new icon) never falls back to the sign-in's.
    void OnLocalStatsUpdated(const std::vector<CloudScript::StatisticValue>& stats);
    void GetLocalPlayerData();
    void LoadOrCreateName();
    void GetStats(const std::string& playerId, std::function<void(const nlohmann::json& statistics)> result);
    Player& LocalRecord();
    void WriteLocalFiles(const Player& player);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleSettings> settings;
    Injection::Inject<UI::Views::ViewHome> home;

    const Utils::StoredValue iconId{"iconId"};
    std::string nickname_;
    std::unordered_map<std::string, Player> playersCache_;
    std::string localId_;  // the id the local record is cached under (from the files until sign-in)
    bool renameInFlight_ = false;
    bool localDataLoaded_ = false;

    // ---- wearing items (ModuleSocialItems.cpp)
    // The catalog's item of this id, or null (no such item, or no catalog to be had).
    void FindCatalogItem(const std::string& itemId, std::function<void(const Store::CatalogItem*)> result);
    // An item's picture by its content key, through the image cache; null (with an error line
    // naming the item) when it has no picture or the picture does not download or decode.
    void LoadItemPicture(const Store::CatalogItem& item, std::function<void(engine::ImagePtr)> result);
    void StoreHat(const std::string& itemId);
    // Keeps the home screen's avatar wearing the local player's hat.
    void ShowLocalHat();
    Injection::Inject<ModuleStore> store;
    const Utils::StoredValue hatId{"hatId"};
    std::optional<std::vector<Store::CatalogItem>> catalog_;
    std::vector<std::function<void()>> catalogWaiters_;  // callers waiting for the catalog's answer
    std::unordered_map<std::string, std::string> localUserData_;
};

// An avatar address that is a full web address rather than a content key.
bool IsWebAddress(const std::string& address);

}  // namespace Tessil::Modules
