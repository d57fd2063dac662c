/*
 * Keeps the stored coin balance, the online entry price and the match rewards in step with the
 * back-end. After the sign-in the price and rewards are read from the title data and the balance
 * from the player's inventory; later a fee or a finished match runs a server script whose answer
 * carries a new balance. Those balances end in SetLocalPlayerBalance, which stores the figure and
 * tells the listeners. Requests answer through callbacks, so the code that follows a call must not
 * count on its result being there yet.
 */
#include "Modules/Store/ModuleStore.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "CloudScript/AnswerFields.h"
#include "engine/Storage/Prefs.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleMain.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Network/RecordedResult.h"
#include "Modules/Store/MatchReward.h"
#include "platform/Backend/BackendClient.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAds.h"
#include "Modules/ModuleAudio.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"
#include "Utils/TitleDataValue.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {
// The scene is built only on an engine that has its preferences.
engine::Prefs& PrefsOf(const engine::Component& component) { return *component.engine().FindService<engine::Prefs>(); }
}  // namespace

ModuleStore::ModuleStore()
    : main(this), network(this), match(this), home(this), popup(this), gameover(this), lang(this), audio(this),
      ads(this, Injection::Optional), social(this, Injection::Optional) {}
// Defaulted here and not in the header, which only forward-declares the injected modules and
// views.
ModuleStore::~ModuleStore() = default;

void ModuleStore::OnInit() {
    if (network) network->OnPreAuth.Subscribe([this] { OnPreAuth(); }, this);
    if (match) {
        match->OnEnd.Subscribe([this](Player::Types winner) { OnMatchEnd(winner, false); }, this);
        // A cancelled match pays only when the local side is the one it was won for.
        match->OnCancel.Subscribe([this](Player::Types winner) {
            if (match->LastWinner() == match->PlayerType()) OnMatchEnd(winner, true);
        }, this);
        // A status of false covers a refusal by the server as well as no sign-in, a failed request
        // and a malformed answer, so the match hears of each of them in the same way. A paid fee
        // needs no word back.
        match->OnOnlineMatchFeeDue.Subscribe([this] {
            PayOnlineMatchFee([this](const CloudScript::VirtualPurchaseState& state) {
                if (!state.status && match) match->OnOnlineMatchFeeRefused();
            });
        }, this);
    }
    InitCatalog();
    InitBonus();
    InitVideos();
    // Listeners of the price learn the stored one before any back-end answer.
    OnEntryPriceSet.Raise(OnlineEntryPrice());
}

void ModuleStore::OnPreAuth() {
    LoadEntryPrice();
    LoadMatchRewards();
    // The reset skips the cached inventory. When signed in, it also clears the store before this
    // call returns, so OnStoreShow below starts from the cleared state.
    LoadPlayerInventory(true);
    // The period and the unlock time are read afresh, and a store on screen builds itself again.
    hourlyBonusData.reset();
    // This returns at once while hourlyBonusData is set, which is why the reset has to come first.
    InitializeHourlyBonus();
    OnStoreShow();
}

// The getters go to the preferences on every call and this class keeps no second copy, so a figure
// stored by a title data answer needs no further step to reach the screens that ask.
int ModuleStore::PlayerBalance() const { return m_PlayerBalance.AsInt(PrefsOf(*this)); }
int ModuleStore::OnlineEntryPrice() const { return m_OnlineEntryPrice.AsInt(PrefsOf(*this)); }
int ModuleStore::WinReward() const { return m_WinReward.AsInt(PrefsOf(*this)); }
int ModuleStore::LoseReward() const { return m_LoseReward.AsInt(PrefsOf(*this)); }
int ModuleStore::LoseAiReward() const { return m_LoseAiReward.AsInt(PrefsOf(*this)); }

void ModuleStore::SetLocalPlayerBalance(int amount) {
    if (View() && !View()->IsWritingCountUp()) View()->StopBalanceUpdateAnimation();
    // Read before the write, since the event needs both figures: going from 500 to 540 raises
    // {500, 540}. The event follows the write, so a listener that calls PlayerBalance() gets the
    // new value. It is raised even when the two are equal.
    const int old = PlayerBalance();
    m_PlayerBalance.Set(PrefsOf(*this), amount);
    OnBalanceSet.Raise(this, OnBalanceSetHandler{old, amount});
}

// Stricter than SignedInBackend below, which does not ask whether the client is configured. True
// describes this moment only: a request sent next can still fail, so callers need their error
// handling all the same.
bool ModuleStore::CanReachServer() const {
    const auto* backend = engine().FindService<platform::BackendClient>();
    return backend && backend->IsConfigured() && backend->IsSignedIn();
}

void ModuleStore::SayNoConnection() {
    if (popup && lang) popup->Show(lang->GetLocal("warning_no_connection"), 0.25f, 2, 1);
}

}  // namespace Tessil::Modules

namespace Tessil::Modules {

void ModuleStore::LoadEntryPrice(std::function<void(int)> callback) {
    if (!main) return;
    main->GetTitleData([this, callback = std::move(callback)](const ModuleMain::TitleData& data) {
        // Starting from the stored price means a missing or bad entry still leaves a usable
        // figure. With 40 stored and no entry, 40 is written back, raised and handed to the
        // callback, so waiting callers get an answer either way.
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
        // Each reward is read on its own: a bad or missing one keeps its stored amount and does
        // not stop the others. Unlike the entry price, no event is raised.
        for (const auto& [key, stored] : rewards) {
            int amount = stored->AsInt(PrefsOf(*this));
            if (Utils::ReadTitleInt(data, key, amount, error, 0)) stored->Set(PrefsOf(*this), amount);
        }
    });
}

}  // namespace Tessil::Modules

// ---- the back-end's side: inventory, fee and rewards
namespace Tessil::Modules {

namespace {

// The client when the player is signed in, else null.
platform::BackendClient* SignedInBackend(engine::Component& component) {
    auto* backend = component.engine().FindService<platform::BackendClient>();
    return backend && backend->IsSignedIn() ? backend : nullptr;
}

// Takes what is usable and skips the rest: a currency whose amount is not an integer and an item
// without an id are left out. With "CO" at 120 and another code at 1.5, only "CO" is kept.
// Repeated item ids stay repeated.
UserInventory InventoryOf(const nlohmann::json& answer) {
    UserInventory inventory;
    if (!answer.is_object()) return inventory;
    if (const auto currencies = answer.find("virtualCurrency"); currencies != answer.end() && currencies->is_object())
        for (const auto& [code, amount] : currencies->items())
            if (amount.is_number_integer()) inventory.VirtualCurrency[code] = CloudScript::IntOf(*currencies, code.c_str());
    if (const auto items = answer.find("inventory"); items != answer.end() && items->is_array())
        for (const nlohmann::json& item : *items)
            if (const std::string id = CloudScript::TextOf(item, "ItemId"); !id.empty()) inventory.ItemIds.push_back(id);
    return inventory;
}

}  // namespace

int UserInventory::Coins() const {
    const auto it = VirtualCurrency.find("CO");
    return it == VirtualCurrency.end() ? 0 : it->second;
}

// The callback may run before this returns (not signed in, or served from the cache) or later,
// with the answer. The pointer it gets leads into the userInventory member, which a later load
// replaces, so callers should copy what they need and not keep it.
void ModuleStore::LoadPlayerInventory(bool resetInventory, std::function<void(const UserInventory*)> callback) {
    platform::BackendClient* backend = SignedInBackend(*this);
    if (!backend) {
        if (callback) callback(nullptr);
        Error("Log-in to be able to load player inventory.");
        return;
    }
    if (userInventory && !resetInventory) {
        if (callback) callback(&*userInventory);
        return;
    }
    RequestInventory(std::move(callback), true);
}

void ModuleStore::RequestInventory(std::function<void(const UserInventory*)> callback, bool clearStore) {
    platform::BackendClient* backend = SignedInBackend(*this);
    if (!backend) {
        if (callback) callback(nullptr);
        return;
    }
    // A refresh that does not clear the store keeps the cached inventory until the answer, so a
    // failed one leaves what was known rather than nothing.
    if (clearStore) ClearUserInventory();
    // The success and the failure handler share one callback object, since either may be the one
    // to run. The object itself may be empty, hence the test before each call.
    auto shared = std::make_shared<std::function<void(const UserInventory*)>>(std::move(callback));
    backend->Call(
        op::GetUserInventory, nlohmann::json::object(),
        [this, shared](const nlohmann::json& answer) {
            // The cache is replaced first because the steps below set off listeners and redraw
            // tiles that may read it. The caller's callback comes last and finds the balance, the
            // saved item list and the tiles already up to date.
            userInventory = InventoryOf(answer);
            SetLocalPlayerBalance(userInventory->Coins());
            SavePurchasedItems(userInventory->ItemIds);
            MarkOwnedTiles();
            if (home) home->ShowWallet();
            if (*shared) (*shared)(&*userInventory);
        },
        [this, shared](const platform::BackendError&) {
            if (*shared) (*shared)(userInventory ? &*userInventory : nullptr);
        },
        this);
}

void ModuleStore::SetServerBalance(int balance) {
    // The cached inventory answers affordability; a fee or a reward since it was read would
    // otherwise leave it telling the coins of before.
    if (userInventory) userInventory->VirtualCurrency["CO"] = balance;
    SetLocalPlayerBalance(balance);
}

void ModuleStore::IsOnlineMatchAffordable(std::function<void(bool)> callback) {
    LoadPlayerInventory(false, [this, callback = std::move(callback)](const UserInventory* inventory) {
        const int coins = inventory ? inventory->Coins() : PlayerBalance();
        LoadEntryPrice([callback, coins](int price) {
            // Having exactly the price is enough: 40 coins pay for a price of 40.
            if (callback) callback(coins >= price);
        });
    });
}

void ModuleStore::PayOnlineMatchFee(std::function<void(const CloudScript::VirtualPurchaseState&)> callback) {
    LoadPlayerInventory(false, [this, callback = std::move(callback)](const UserInventory* inventory) {
        // Built once and copied into the handlers, because the inventory pointer may no longer be
        // valid when the script answers. With 120 coins known, every failure below reports {false,
        // 120}.
        const CloudScript::VirtualPurchaseState failed{false, inventory ? inventory->Coins() : PlayerBalance()};
        platform::BackendClient* backend = SignedInBackend(*this);
        // Needed even after the inventory step, which also calls back, with null, when the player
        // is not signed in.
        if (!backend) {
            if (callback) callback(failed);
            return;
        }
        backend->ExecuteScript(
            "PayOnlineMatchFee", nlohmann::json::object(),
            [this, callback, failed](const nlohmann::json& result) {
                // The order of the tests matters: indexing a const JSON object by a missing key is
                // undefined, and get<bool>() throws on another type, so presence and type are
                // settled before the values are read.
                const bool wellFormed = result.is_object() && result.contains("status") && result["status"].is_boolean() &&
                                        result.contains("balance") && result["balance"].is_number_integer();
                if (!wellFormed) {
                    if (callback) callback(failed);
                    return;
                }
                const CloudScript::VirtualPurchaseState state{result["status"].get<bool>(),
                                                              CloudScript::IntOf(result, "balance", failed.balance)};
                // The callback runs while PlayerBalance() still gives the old figure; the new one
                // is in state.balance. A well-formed refusal updates the balance too, since it
                // also carries the server's count.
                if (callback) callback(state);
                SetServerBalance(state.balance);
            },
            [callback, failed](const platform::BackendError&) {
                if (callback) callback(failed);
            },
            this);
    });
}

// A match on one device has no single local side to reward, so it stops here. The extra coins
// button is set without waiting for the reward's answer.
void ModuleStore::OnMatchEnd(Player::Types winner, bool wasCanceled) {
    if (!match || match->IsHotseat()) return;
    const bool isLocalPlayerWinner = winner == match->PlayerType();
    GetMatchReward(isLocalPlayerWinner, wasCanceled);
    SetGameoverExtraCoinsButton(isLocalPlayerWinner);
}

void ModuleStore::GetMatchReward(bool winner, bool wasCanceled, int attempt) {
    platform::BackendClient* backend = SignedInBackend(*this);
    if (!backend || !match || !Store::AsksMatchReward(match->Type(), winner, wasCanceled)) return;
    // Captured by the success handler, so the coins shown belong to the match that was asked about
    // even if the match module has moved on to another type by then.
    const Match::Types kind = match->Type();
    const nlohmann::json argument = {{"winner", winner}, {"isAI", kind == Match::Types::AI}};
    backend->ExecuteScript(
        "GetMatchReward", argument,
        [this, winner, wasCanceled, kind](const nlohmann::json& result) {
            // -1 stands for a missing balance, because 0 is a valid one.
            const int balance = CloudScript::IntOf(result, "Balance", -1, 0);
            if (balance < 0) {
                // An answer without the balance: the coins are the server's, so ask it for them.
                Error("The coin reward's answer carries no balance");
                LoadPlayerInventory(true);
            } else {
                SetServerBalance(balance);
            }
            // The initialisers are positional and must follow the field order win, lose, loseAi.
            // The event is raised for an answer without a balance too, as the script did run, so
            // the game-over screen still gets its figure.
            const Store::RewardAmounts amounts{WinReward(), LoseReward(), LoseAiReward()};
            OnCoinRewardSet.Raise(Store::ShownMatchReward(amounts, kind, winner, wasCanceled));
        },
        [this, winner, wasCanceled, attempt](const platform::BackendError& error) {
            // The room service's record of the match may be a moment behind the game-over screen.
            if (Network::MayAskAgain(error, attempt)) {
                // The retry goes through GetMatchReward from the top, so the sign-in and the match
                // are tested again after the wait. The return keeps the log and the popup for the
                // try that gives up.
                StartRoutine(Network::CR_AskAgainLater(
                    [this, winner, wasCanceled, attempt] { GetMatchReward(winner, wasCanceled, attempt + 1); }));
                return;
            }
            if (error.code == platform::BackendError::kScriptError) Error(error.name + ": " + error.message);
            else Error("Cannot get coin reward. " + error.Report());
            // Only a result that is still not recorded is shown to the player; other failures are
            // just logged.
            if (Network::IsNotRecordedYet(error) && popup && lang)
                popup->Show(lang->GetLocal(Network::kResultNotRecordedText), 0.25f, 3.5f, 1);
        },
        this);
}

}  // namespace Tessil::Modules
