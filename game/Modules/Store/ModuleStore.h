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
// Not here yet: the store's catalog, the hourly bonus, the videos' rewards.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CloudScript/VirtualPurchaseState.h"

#include "engine/Core/Event.h"
#include "Modules/Match/Player.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/ViewStore.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {
class ViewHome;
}

namespace Tessil::Modules {

class ModuleMain;
class ModuleMatch;
class ModuleNetwork;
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

    // Stores amount as the balance and raises OnBalanceSet with the old and new values.
    void SetLocalPlayerBalance(int amount);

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

protected:
    void OnInit() override;

private:
    void OnPreAuth();
    void OnMatchEnd(Player::Types winner, bool wasCanceled);
    void GetMatchReward(bool winner, bool wasCanceled);
    // A balance the back-end answered: the stored copy and the cached inventory both take it.
    void SetServerBalance(int balance);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<UI::Views::ViewHome> home;

    std::optional<UserInventory> userInventory;
};

}  // namespace Tessil::Modules
