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
// Not here: friends and friendly battles, hats, and the profile dialog's
// pickers; they join this module with their screens.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Event.h"
#include "engine/Render/Sprite.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"
#include "Modules/Social/News.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {
class ViewHome;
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
    void InitLink();
    void OnFacebookConnectedListener(bool isConnected);
    void FanCheck(std::function<void(bool)> result);
    void ClaimLikeReward();
    engine::Routine CR_StartSharing(std::string text);

    // Filled optionally (constructed in ModuleSocial.cpp).
    Injection::Inject<ModuleLeaderboard> leaderboard;
    Injection::Inject<ModuleStore> store;
    Injection::Inject<UI::Dialogs::DialogShare> shareDialog;
    Injection::Inject<UI::Dialogs::DialogSocialSignIn> signInDialog;
    const Utils::StoredValue isFacebookConnected{"isFacebookConnected", false};
    const Utils::StoredValue isFacebookFan{"isFacebookFan", false};
    std::string facebookToken_;
    // ---- end of the social-network link

    void OnPreAuth();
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
};

// An avatar address that is a full web address rather than a content key.
bool IsWebAddress(const std::string& address);

}  // namespace Tessil::Modules
