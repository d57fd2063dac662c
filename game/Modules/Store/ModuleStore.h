#pragma once
// The coin wallet: the local copy of the balance and the prices and rewards
// the game shows, kept in the stored preferences so every screen can show
// them at once. SetLocalPlayerBalance is the only way the local balance
// changes, and every change raises OnBalanceSet.
//
// After every sign-in the wallet reads the entry price and the rewards from
// the title data and the balance from the player's inventory; every answer
// that carries a balance overwrites the stored copy (the back-end is the
// authority, so the last answer to arrive wins). The end of a match against
// the computer or online asks the server's "GetMatchReward" script for the
// coins and tells the game-over screen how many were won.
//
// Before the sign-in, and in a run without a back-end, nothing is asked and
// the stored values are what the game works with.
//
// The catalog, the store's tiles and purchases are in ModuleStoreCatalog.cpp,
// the hourly bonus in ModuleStoreBonus.cpp, the rewarded videos' coins in
// ModuleStoreVideos.cpp.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CloudScript/VirtualPurchaseState.h"
#include "Modules/Store/CatalogItem.h"

#include "engine/Core/Event.h"
#include "Modules/Match/Player.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/ViewStore.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {
class ViewHome;
class ViewGameover;
class ViewPopup;
namespace Store {
class ContainerView;
class ItemView;
}
}

namespace Tessil::Modules {

class ModuleAds;
class ModuleAudio;
class ModuleLanguage;
class ModuleMain;
class ModuleMatch;
class ModuleNetwork;
class ModuleSocial;
class ModuleStore;

// The player's inventory as the back-end last told it.
struct UserInventory {
    std::map<std::string, int> VirtualCurrency;  // currency code to balance; coins are "CO"
    std::vector<std::string> ItemIds;            // one per item instance
    // The coin balance, 0 when the answer named none.
    int Coins() const;
};

// A change of the local balance: both values fixed when it is raised.
struct OnBalanceSetHandler {
    int Old = 0;
    int New = 0;
};

class ModuleStore : public ModuleWithView<UI::Views::ViewStore> {
public:
    ModuleStore();
    ~ModuleStore() override;

    const Utils::StoredValue m_PlayerBalance{"PlayerBalance", 500};
    const Utils::StoredValue m_OnlineEntryPrice{"EntryPrice", 40};
    const Utils::StoredValue m_WinReward{"WinReward", 40};
    const Utils::StoredValue m_LoseReward{"LoseReward", 25};
    const Utils::StoredValue m_LoseAiReward{"LoseAiReward", 5};

    engine::Event<ModuleStore*, const OnBalanceSetHandler&> OnBalanceSet;
    engine::Event<int> OnEntryPriceSet;  // the price an online match costs now
    engine::Event<int> OnCoinRewardSet;  // coins a finished match earned

    int PlayerBalance() const;
    int OnlineEntryPrice() const;
    int WinReward() const;
    int LoseReward() const;
    int LoseAiReward() const;
    bool CanAffordOnlineMatch() const { return PlayerBalance() >= OnlineEntryPrice(); }

    // Stores amount as the balance and raises OnBalanceSet with the old and new values. Any
    // change but a step of the store's count-up ends that count-up, whose later steps would
    // otherwise write figures of before over it.
    void SetLocalPlayerBalance(int amount);

    // Whether the back-end can be asked now (a run with one, signed in); nothing that moves coins
    // is done without it, since only the server's answer changes the balance shown.
    bool CanReachServer() const;
    // The notice that says there is no connection.
    void SayNoConnection();

    // The entry price and the match rewards from the title data, kept in the stored values. A bad
    // value keeps the stored one (and is logged); absent rewards keep theirs. Nothing answers
    // before the back-end sign-in.
    void LoadEntryPrice(std::function<void(int)> callback = nullptr);
    void LoadMatchRewards();

    // The cached inventory unless resetInventory, else a fresh one, which also sets the balance.
    // The callback gets none when there is no inventory to give (not signed in: logged; the
    // request failed).
    void LoadPlayerInventory(bool resetInventory, std::function<void(const UserInventory*)> callback = nullptr);
    const std::optional<UserInventory>& Inventory() const { return userInventory; }

    // The server's view: the inventory's coins against the title data's price. Without an
    // inventory to go by it answers from the stored copy; the fee script checks again anyway.
    void IsOnlineMatchAffordable(std::function<void(bool)> callback);
    // Charges the entry fee of an online match. A failure of any kind answers status false with
    // the balance the inventory showed before (the stored one without an inventory).
    void PayOnlineMatchFee(std::function<void(const CloudScript::VirtualPurchaseState&)> callback);

    // ---- the catalog, the store's tiles and purchases
    using CatalogItem = Store::CatalogItem;

    engine::Event<const CatalogItem&> OnVirtualPurchaseCompleted;  // the server granted the item
    engine::Event<> OnLikeFacebookClicked;                          // the store's like button

    // The catalog, cached after its first load. Not signed in: the callback is not called; a
    // failed request shows the service's message in a popup and does not call it either.
    void LoadVirtualProducts(std::function<void(const std::vector<CatalogItem>&)> callback);
    // The download address of a content key, cached; the empty text for an empty key or a failure.
    void LoadContentURL(const std::string& key, std::function<void(const std::string&)> callback);
    // Buys one item with coins: the balance shown changes only with the server's answer, which
    // sets the balance it holds. The callback tells whether the item was granted; it is not called
    // when the balance cannot pay or the cached inventory already holds the item.
    void InitiateVirtualPurchase(const CatalogItem& item, std::function<void(bool)> callback);

    // The local list of owned item ids: a hint for marking tiles before the inventory is read.
    std::string PurchasedItemsPath() const;
    std::optional<std::vector<std::string>> LoadPurchasedItems() const;
    void SavePurchasedItems(const std::vector<std::string>& ids);

    const std::vector<CatalogItem>& Catalog() const { return catalog; }
    // The tiles in store order (sections in order, their items in order).
    struct Tile {
        CatalogItem item;
        UI::Views::Store::ItemView* view = nullptr;
    };
    const std::vector<Tile>& Tiles() const { return tiles; }
    const std::vector<UI::Views::Store::ContainerView*>& Containers() const { return containers; }
    // A tile was tapped: owned says so, affordable buys, else the no-coins notice.
    void OnVirtualItemClicked(const CatalogItem& item);

    // ---- the hourly bonus
    struct HourlyBonus {
        double time = 0;  // the period, minutes
        int reward = 0;   // the server's to pay; carried only
    };
    engine::Event<double> OnHourlyBonusInitialized;  // seconds left, once the unlock time is read
    engine::Event<double> OnBonusTimerTick;          // seconds left, once a second of the count-down
    engine::Event<> OnHourlyBonusClaimed;            // a claim was sent

    const std::optional<HourlyBonus>& HourlyBonusData() const { return hourlyBonusData; }
    // Seconds until the next claim, from the server's unlock time and the real time since it was
    // read (a pause of the app counts); 0 or less: a claim is allowed now.
    double BonusTimeLeft() const;
    // The store's bonus button: early claims get the waiting notice; a due one restarts the
    // count-down at once and asks the server for the coins.
    void GetHourlyBonus();
    // Reads the period and the unlock time unless the period is already known.
    void InitializeHourlyBonus();

    // ---- rewarded videos' coins
    // The store's video was watched to the end: the server credits it and its answer sets the
    // balance; no answer, no coins shown.
    void GetStoreReward();
    // The game-over screen's extra coins for the match just rewarded.
    void GetGameoverExtraCoins(bool winner, std::function<void(bool paid, int change)> callback = nullptr);

protected:
    void OnInit() override;

private:
    void InitCatalog();
    // Reads the inventory; clearStore drops the catalog and the tiles first (a refresh after the
    // sign-in), else the tiles stay and take the owned marks it tells.
    void RequestInventory(std::function<void(const UserInventory*)> callback, bool clearStore);
    void CreateVirtualProductsContainers(std::function<void()> onContainersReady);
    void ClearUserInventory();
    void OnStoreShow();
    // The catalog cannot be had now: the store says so and offers to try again.
    void ShowStoreFailed();
    void UpdateLikeButton();
    void RetryStore();
    void OnLanguageChanged();
    UI::Views::Store::ItemView* TileOf(const std::string& itemId) const;
    void MarkOwnedTiles();

    void InitBonus();
    void SetBonusTimeLeft(double seconds);
    void StartHourlyBonusUpdate();
    void ShowBonusTimer(double seconds);
    void SetGameoverExtraCoinsButton(bool isLocalPlayerWinner);
    void ShowExtraCoinsOffer();
    void InitVideos();

    void OnPreAuth();
    void OnMatchEnd(Player::Types winner, bool wasCanceled);
    // attempt counts the tries of one match's claim (see Network/RecordedResult.h).
    void GetMatchReward(bool winner, bool wasCanceled, int attempt = 1);
    // A balance the back-end answered: the stored copy and the cached inventory both take it.
    void SetServerBalance(int balance);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<UI::Views::ViewHome> home;
    Injection::Inject<UI::Views::ViewPopup> popup;
    Injection::Inject<UI::Views::ViewGameover> gameover;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<ModuleAudio> audio;
    Injection::Inject<ModuleAds> ads;
    Injection::Inject<ModuleSocial> social;

    std::optional<UserInventory> userInventory;

    std::vector<CatalogItem> catalog;
    bool catalogRequested = false;  // one request at a time; its answer serves every waiting caller
    std::vector<std::function<void(const std::vector<CatalogItem>&)>> catalogWaiting;
    std::vector<Tile> tiles;
    std::vector<UI::Views::Store::ContainerView*> containers;
    bool built = false;
    std::map<std::string, std::string> contentURLs;

    std::optional<HourlyBonus> hourlyBonusData;
    double bonusDeadline = 0;  // the engine clock's reading at which a claim is allowed
    bool bonusKnown = false;   // the unlock time has been read
    bool bonusUnanswered = false;  // the last bonus request got no answer at all
    engine::RoutineHandle coUpdateHourlyBonus;

    std::optional<bool> extraCoinsWinner;  // the match just ended may earn extra coins; whether it was won
};

}  // namespace Tessil::Modules
