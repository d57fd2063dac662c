#include "Modules/Store/ModuleStore.h"

#include "engine/Storage/Prefs.h"

namespace Tessil::Modules {

namespace {
// The scene is built only on an engine that has its preferences.
engine::Prefs& PrefsOf(const engine::Component& component) { return *component.engine().FindService<engine::Prefs>(); }
}  // namespace

void ModuleStore::OnInit() {
    // Listeners of the price learn the stored one before any back-end answer.
    OnEntryPriceSet.Raise(OnlineEntryPrice());
}

int ModuleStore::PlayerBalance() const { return m_PlayerBalance.AsInt(PrefsOf(*this)); }
int ModuleStore::OnlineEntryPrice() const { return m_OnlineEntryPrice.AsInt(PrefsOf(*this)); }
int ModuleStore::WinReward() const { return m_WinReward.AsInt(PrefsOf(*this)); }
int ModuleStore::LoseReward() const { return m_LoseReward.AsInt(PrefsOf(*this)); }
int ModuleStore::LoseAiReward() const { return m_LoseAiReward.AsInt(PrefsOf(*this)); }

void ModuleStore::SetLocalPlayerBalance(int amount) {
    const int old = PlayerBalance();
    m_PlayerBalance.Set(PrefsOf(*this), amount);
    OnBalanceSet.Raise(this, OnBalanceSetHandler{old, amount});
}

}  // namespace Tessil::Modules
