#pragma once
// The coin wallet: the local copy of the balance and the prices and rewards
// the game shows, kept in the stored preferences so every screen can show
// them at once. SetLocalPlayerBalance is the only way the local balance
// changes, and every change raises OnBalanceSet.
//
// Not here yet: everything that asks the back-end (inventory, entry fee,
// match rewards, the store's catalog and the hourly bonus). Until the player
// is signed in those calls answer nothing, so the stored values are what the
// game works with.
#include <functional>

#include "engine/Core/Event.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/ViewStore.h"
#include "Utils/StoredValue.h"

namespace Tessil::Modules {

class ModuleMain;
class ModuleStore;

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

protected:
    void OnInit() override;

private:
    Injection::Inject<ModuleMain> main;
};

}  // namespace Tessil::Modules
