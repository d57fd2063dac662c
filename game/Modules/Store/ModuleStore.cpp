#include "Modules/Store/ModuleStore.h"

#include "engine/Storage/Prefs.h"
#include "Modules/ModuleMain.h"
#include "Utils/TitleDataValue.h"

namespace Tessil::Modules {

namespace {
// The scene is built only on an engine that has its preferences.
engine::Prefs& PrefsOf(const engine::Component& component) { return *component.engine().FindService<engine::Prefs>(); }
}  // namespace

ModuleStore::ModuleStore() : main(this) {}
ModuleStore::~ModuleStore() = default;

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

namespace Tessil::Modules {

void ModuleStore::LoadEntryPrice(std::function<void(int)> callback) {
    if (!main) return;
    main->GetTitleData([this, callback = std::move(callback)](const ModuleMain::TitleData& data) {
        int price = OnlineEntryPrice();
        const bool read = Utils::ReadTitleInt(data, "entry_price", price, [this](const std::string& e) { Error(e); }, 0);
        if (!read && data.count("entry_price") == 0) Error("Title data has no \"entry_price\"; keeping " + std::to_string(price));
        m_OnlineEntryPrice.Set(PrefsOf(*this), price);
        OnEntryPriceSet.Raise(price);
        if (callback) callback(price);
    });
}

void ModuleStore::LoadMatchRewards() {
    if (!main) return;
    main->GetTitleData([this](const ModuleMain::TitleData& data) {
        const auto error = [this](const std::string& e) { Error(e); };
        const std::pair<const char*, const Utils::StoredValue*> rewards[] = {
            {"win_reward", &m_WinReward}, {"lose_reward", &m_LoseReward}, {"lose_ai_reward", &m_LoseAiReward}};
        for (const auto& [key, stored] : rewards) {
            int amount = stored->AsInt(PrefsOf(*this));
            if (Utils::ReadTitleInt(data, key, amount, error, 0)) stored->Set(PrefsOf(*this), amount);
        }
    });
}

}  // namespace Tessil::Modules
