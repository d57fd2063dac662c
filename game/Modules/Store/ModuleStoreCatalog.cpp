// The store's catalog side: the catalog and its sections and tiles, the
// purchases, and the local file of owned item ids.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "CloudScript/AnswerFields.h"
#include "engine/Render/Sprite.h"
#include "engine/Storage/AtomicFile.h"
#include "engine/Storage/JsonInput.h"
#include "engine/Storage/Paths.h"
#include "engine/Storage/ReadFile.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAudio.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Views/Store/ContainerView.h"
#include "UI/Views/Store/ItemView.h"
#include "UI/Views/ViewPopup.h"
#include "UI/Views/ViewStore.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {

constexpr const char* kPurchasedFile = "purchased.txt";
// 1 << 20 is 1,048,576 bytes, the limit handed to the reader so that a damaged or foreign file is
// not taken in whole.
constexpr size_t kMaxPurchasedFileBytes = 1 << 20;

// Null stands for both a missing service and a signed-out one, so callers need a single check.
// Look it up again at each use instead of keeping the pointer: the sign-in can end between a
// request and its answer.
platform::BackendClient* SignedIn(engine::Component& component) {
    auto* backend = component.engine().FindService<platform::BackendClient>();
    return backend && backend->IsSignedIn() ? backend : nullptr;
}

}  // namespace

// Takes the list by value and sorts that copy, so the cached catalog keeps the server's order.
std::vector<Store::CatalogItem> Store::StoreOrder(std::vector<CatalogItem> items) {
    // Icons first, then the rest; each cheapest first, then by name. An item without a coin price
    // cannot be bought: it goes after the others of its group.
    std::stable_sort(items.begin(), items.end(), [](const CatalogItem& a, const CatalogItem& b) {
        if (a.IsIcon() != b.IsIcon()) return a.IsIcon();
        // An item without a price counts as LLONG_MAX. An int price cannot reach that, so prices
        // 300, none and 100 come out as 100, 300, none.
        const long long pa = a.CoinPrice() ? *a.CoinPrice() : LLONG_MAX, pb = b.CoinPrice() ? *b.CoinPrice() : LLONG_MAX;
        if (pa != pb) return pa < pb;
        return a.DisplayName < b.DisplayName;
    });
    return items;
}

void ModuleStore::InitCatalog() {
    UI::Views::ViewStore* store = View();
    if (!store) return;
    store->OnShow.Subscribe([this] { OnStoreShow(); }, this);
    store->OnBonusClicked.Subscribe([this] { GetHourlyBonus(); }, this);
    store->OnRewardCompleted.Subscribe([this] { GetStoreReward(); }, this);
    store->OnLikeClicked.Subscribe([this] { OnLikeFacebookClicked.Raise(); }, this);
    store->OnRetryClicked.Subscribe([this] { RetryStore(); }, this);
    // A sign-in that failed while the store waited for it: the store says so rather than loading.
    if (network) network->OnPreAuthFailed.Subscribe([this] {
        if (View() && View()->IsVisible() && !built) ShowStoreFailed();
    }, this);
    OnBalanceSet.Subscribe([this](ModuleStore*, const OnBalanceSetHandler& change) {
        if (View()) View()->SetBalance(change.New);
    }, this);
    if (lang) lang->OnLanguageSet.Subscribe([this](const Language&) { OnLanguageChanged(); }, this);
    // A bought icon or hat is worn at once.
    if (social) OnVirtualPurchaseCompleted.Subscribe([this](const CatalogItem& item) { social->SetPurchasedItem(item); }, this);
    // A fan has nothing left to like: the button follows the connection and the fan state.
    if (social) {
        social->OnFacebookConnected.Subscribe([this](bool) { UpdateLikeButton(); }, this);
        social->OnFacebookFan.Subscribe([this](bool) { UpdateLikeButton(); }, this);
    }
}

void ModuleStore::LoadVirtualProducts(std::function<void(const std::vector<CatalogItem>&)> callback) {
    platform::BackendClient* backend = SignedIn(*this);
    if (!backend) return;
    if (!catalog.empty()) {
        if (callback) callback(catalog);
        return;
    }
    if (callback) catalogWaiting.push_back(std::move(callback));
    if (catalogRequested) return;
    catalogRequested = true;
    backend->Call(
        op::GetCatalogItems, nlohmann::json::object(),
        [this](const nlohmann::json& answer) {
            catalogRequested = false;
            catalog = Store::CatalogOf(answer);
            auto waiting = std::move(catalogWaiting);
            catalogWaiting.clear();
            for (auto& waiter : waiting) waiter(catalog);
        },
        [this](const platform::BackendError& error) {
            catalogRequested = false;
            catalogWaiting.clear();
            Error("Cannot load the catalog. " + error.Report());
            // No answer at all is said by the store's failed state; the service's own refusal
            // is worth its message.
            if (popup && error.code != platform::BackendError::kNoAnswer && !error.message.empty())
                popup->Show(error.message, 0.25f, 1, 1);
            ShowStoreFailed();  // the store's next showing, or its retry button, asks again
        },
        this);
}

void ModuleStore::LoadContentURL(const std::string& key, std::function<void(const std::string&)> callback) {
    if (key.empty()) {
        if (callback) callback("");
        return;
    }
    if (const auto it = contentURLs.find(key); it != contentURLs.end()) {
        if (callback) callback(it->second);
        return;
    }
    platform::BackendClient* backend = SignedIn(*this);
    if (!backend) {
        if (callback) callback("");
        return;
    }
    auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(callback));
    backend->Call(
        op::GetContentDownloadUrl, nlohmann::json{{"key", key}},
        [this, key, shared](const nlohmann::json& answer) {
            const std::string url = CloudScript::TextOf(answer, "url");
            if (url.empty()) Error("Wrong cdn path: [" + key + "]");
            else contentURLs.emplace(key, url);  // an earlier answer stays
            if (*shared) (*shared)(url.empty() ? url : contentURLs[key]);
        },
        [this, key, shared](const platform::BackendError&) {
            Error("Wrong cdn path: [" + key + "]");
            if (*shared) (*shared)("");
        },
        this);
}

void ModuleStore::OnStoreShow() {
    UI::Views::ViewStore* store = View();
    if (!store || !store->IsVisible()) return;
    if (!built) {
        // IsPreAuthorized starts a sign-in when none has succeeded: while it runs the store
        // loads; with no back-end, or none answering, it says it cannot load.
        if (network && network->IsPreAuthorized() && CanReachServer()) {
            store->SetFailed(false);
            store->SetLoading(true);
            CreateVirtualProductsContainers([store] { store->SetLoading(false); });
        } else if (network && network->IsLoggingIn()) {
            store->SetFailed(false);
            store->SetLoading(true);
        } else {
            ShowStoreFailed();
        }
    }
    UpdateLikeButton();
    if (!bonusKnown) InitializeHourlyBonus();
    ShowBonusTimer(BonusTimeLeft());
    // The bonus button always answers a tap: with the unlock time unknown it says why.
    store->ToggleBonusTimer(true);
}

void ModuleStore::UpdateLikeButton() {
    if (View()) View()->ShowLikeButton(!social || !(social->IsFacebookConnected() && social->IsFacebookFan()));
}

void ModuleStore::ShowStoreFailed() {
    built = false;
    if (View()) View()->SetFailed(true);
}

void ModuleStore::RetryStore() {
    if (View()) {
        View()->SetFailed(false);
        View()->SetLoading(true);
    }
    OnStoreShow();
}

void ModuleStore::CreateVirtualProductsContainers(std::function<void()> onContainersReady) {
    built = true;
    if (!CanReachServer()) {
        ShowStoreFailed();
        return;
    }
    LoadVirtualProducts([this, onContainersReady](const std::vector<CatalogItem>& items) {
        UI::Views::ViewStore* store = View();
        if (!store || !tiles.empty()) return;
        store->RemoveContainers();
        containers.clear();
        const std::optional<std::vector<std::string>> owned = LoadPurchasedItems();
        const std::string code = lang ? lang->ActiveLanguage().shortCode : "eng";
        for (const CatalogItem& item : Store::StoreOrder(items)) {
            if (const std::string problem = item.Problem(); !problem.empty())
                Error("Store item " + item.ItemId + ": " + problem);
            const std::string sectionId = item.ItemClass.empty() ? "?" : item.ItemClass;
            auto section = std::find_if(containers.begin(), containers.end(),
                                        [&](UI::Views::Store::ContainerView* c) { return c->Id == sectionId; });
            UI::Views::Store::ContainerView* container = nullptr;
            if (section != containers.end()) {
                container = *section;
            } else {
                container = store->CreateContainer(sectionId, lang ? lang->GetLocal(sectionId) : sectionId);
                if (!container) continue;
                container->OnItemClicked.Subscribe([this](const CatalogItem& clicked) { OnVirtualItemClicked(clicked); }, this);
                containers.push_back(container);
            }
            UI::Views::Store::ItemView* tile = container->AddItem(item, item.NameIn(code));
            if (!tile) continue;
            const bool listed = owned && std::find(owned->begin(), owned->end(), item.ItemId) != owned->end();
            const bool inInventory = userInventory && std::find(userInventory->ItemIds.begin(), userInventory->ItemIds.end(),
                                                                item.ItemId) != userInventory->ItemIds.end();
            tile->SetPurchased(listed || inInventory);
            tiles.push_back({item, tile});
            // The picture comes later; until then, or when it never comes, the default one shows.
            const std::string key = item.ItemImageUrl, id = item.ItemId;
            LoadContentURL(key, [this, key, id](const std::string& url) {
                if (url.empty()) return;
                Extensions::LoadTexture(*this, url, nullptr, [this, id](engine::ImagePtr image) {
                    UI::Views::Store::ItemView* tileView = TileOf(id);
                    if (!tileView) return;
                    if (!image) Error("Store item " + id + ": its picture could not be loaded");
                    tileView->SetPreview(image ? engine::Sprite::FromImage(image) : nullptr);
                }, true, key);
            });
            store->Layout();
            if (onContainersReady) onContainersReady();
        }
    });
}

// A linear search giving the first match, or null once the tiles have been dropped. The pointer
// belongs to the view, so look it up again in every delayed callback.
UI::Views::Store::ItemView* ModuleStore::TileOf(const std::string& itemId) const {
    for (const Tile& tile : tiles)
        if (tile.item.ItemId == itemId) return tile.view;
    return nullptr;
}

// Adds marks and removes none: a tile marked from the local file or by a purchase under way stays
// marked even if the inventory lacks the item.
void ModuleStore::MarkOwnedTiles() {
    if (!userInventory) return;
    for (const Tile& tile : tiles)
        if (std::find(userInventory->ItemIds.begin(), userInventory->ItemIds.end(), tile.item.ItemId) !=
            userInventory->ItemIds.end())
            tile.view->SetPurchased(true);
}

void ModuleStore::ClearUserInventory() {
    if (View()) {
        View()->SetFailed(false);
        View()->SetLoading(true);
    }
    userInventory.reset();
    catalog.clear();
    tiles.clear();
    containers.clear();
    if (View()) View()->RemoveContainers();
    built = false;
    std::error_code ignored;
    std::filesystem::remove(PurchasedItemsPath(), ignored);
}

void ModuleStore::OnLanguageChanged() {
    if (!lang) return;
    for (UI::Views::Store::ContainerView* section : containers)
        if (section->txtTitle) section->txtTitle->text = lang->GetLocal(section->Id);
    const std::string code = lang->ActiveLanguage().shortCode;
    for (const Tile& tile : tiles)
        tile.view->SetName(tile.item.NameIn(code));
    if (HourlyBonusData()) ShowBonusTimer(BonusTimeLeft());
}

void ModuleStore::OnVirtualItemClicked(const CatalogItem& item) {
    UI::Views::Store::ItemView* tile = TileOf(item.ItemId);
    const auto notice = [this](const std::string& id) {
        if (popup && lang) popup->Show(lang->GetLocal(id), 0.25f, 1, 1);
    };
    if (tile && tile->IsPurchased()) {
        notice(item.IsIcon() ? "info_purchased_icon" : "info_purchased_hat");
        return;
    }
    const std::optional<int> price = item.CoinPrice();
    if (!price) return;  // not for sale: its error line was written when the tile was made
    if (PlayerBalance() < *price) {
        notice("warning_no_coins");
        if (View()) View()->ScrollToTop(0.5f);
        return;
    }
    // Marked before the server answers, so a second tap during the wait gets the owned notice
    // above and does not start another purchase. The callback takes the mark away if the purchase
    // fails.
    if (tile) tile->SetPurchased(true);
    if (audio) audio->PlaySound("Purchase");
    const std::string id = item.ItemId;
    // The item is captured by copy: the reference may point into a tile or the catalog, and both
    // can be cleared before the answer comes.
    InitiateVirtualPurchase(item, [this, id, item](bool success) {
        if (UI::Views::Store::ItemView* tileView = TileOf(id)) tileView->SetPurchased(success);
        if (!success) {
            Error("Virtual purchase failed.");
            return;
        }
        if (popup && lang) popup->Show(lang->GetLocal(item.IsIcon() ? "info_purchased_icon" : "info_purchased_hat"), 0.25f, 1, 1);
        OnVirtualPurchaseCompleted.Raise(item);
    });
}

void ModuleStore::InitiateVirtualPurchase(const CatalogItem& item, std::function<void(bool)> callback) {
    const std::optional<int> price = item.CoinPrice();
    if (!price || PlayerBalance() < *price) return;
    // Nothing comes off the balance shown before the server has taken it: a deduction made first
    // would stay on screen whenever the answer never comes.
    if (!CanReachServer()) {
        SayNoConnection();
        if (callback) callback(false);
        return;
    }
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
    const std::string id = item.ItemId;
    const bool icon = item.IsIcon();
    // Only the cached inventory is asked: reading a fresh one would tear the store down under the
    // player's finger, and the server refuses an item already owned anyway.
    if (userInventory &&
        std::find(userInventory->ItemIds.begin(), userInventory->ItemIds.end(), id) != userInventory->ItemIds.end())
        return;  // owned already: no request, the tile stays marked
    SignedIn(*this)->Call(
        op::PurchaseItem, nlohmann::json{{"itemId", id}, {"price", *price}, {"currency", Store::kCoins}},
        [this, shared](const nlohmann::json& answer) {
            std::vector<std::string> granted;
            if (const auto items = answer.find("Items"); items != answer.end() && items->is_array())
                for (const nlohmann::json& instance : *items)
                    if (std::string itemId = CloudScript::TextOf(instance, "ItemId"); !itemId.empty())
                        granted.push_back(std::move(itemId));
            SavePurchasedItems(granted);
            if (userInventory) userInventory->ItemIds.insert(userInventory->ItemIds.end(), granted.begin(), granted.end());
            const auto wallet = answer.find("virtualCurrency");
            const int balance = wallet != answer.end() && wallet->is_object() ? CloudScript::IntOf(*wallet, Store::kCoins, -1, 0) : -1;
            // An answer without the balance: the coins are the server's, so ask it for them.
            if (balance >= 0) SetServerBalance(balance);
            else RequestInventory(nullptr, false);
            if (*shared) (*shared)(true);
        },
        [this, id, icon, shared](const platform::BackendError& error) {
            Error(error.Report());
            const auto notice = [this](const std::string& text) {
                if (popup) popup->Show(text, 0.25f, 1, 1);
            };
            if (error.code == platform::BackendError::kNoAnswer) {
                // Nothing can be learnt from the server now; the balance shown never moved.
                SayNoConnection();
                if (*shared) (*shared)(false);
                return;
            }
            if (error.Is(protocol::backend::ErrorCode::InsufficientFunds) && lang) notice(lang->GetLocal("warning_no_coins"));
            else if (error.Is(protocol::backend::ErrorCode::ItemAlreadyOwned) && lang) notice(lang->GetLocal(icon ? "info_purchased_icon" : "info_purchased_hat"));
            else if (!error.message.empty()) notice(error.message);
            if (*shared) (*shared)(false);
            // The coins shown are the server's, and an item the server says is owned is marked
            // so: the inventory is read again, without tearing the store down.
            RequestInventory(nullptr, false);
        },
        this);
}

std::string ModuleStore::PurchasedItemsPath() const {
    const auto* paths = engine().FindService<engine::Paths>();
    // Without a paths service the file goes to the working directory.
    return (std::filesystem::path(paths ? paths->persistentDataPath() : ".") / kPurchasedFile).string();
}

// No value means there is no usable list, which differs from an empty list. Entries that are not
// texts are skipped and the rest are kept.
std::optional<std::vector<std::string>> ModuleStore::LoadPurchasedItems() const {
    const auto text = engine::ReadWholeFile(PurchasedItemsPath(), nullptr, kMaxPurchasedFileBytes);
    if (!text) return std::nullopt;
    const auto json = engine::ParseOutsideJson(*text, 3, nullptr);
    // The order of the tests matters: reading a missing key from a const JSON object with [] is
    // undefined, so contains has to come first.
    if (!json || !json->is_object() || !json->contains("list") || !(*json)["list"].is_array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const nlohmann::json& id : (*json)["list"])
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

// Merges into what the file holds: a file with a and b, given b and c, becomes a, b, c. An
// unreadable file counts as empty and is replaced. A failed write is logged and does not undo the
// purchase.
void ModuleStore::SavePurchasedItems(const std::vector<std::string>& ids) {
    std::vector<std::string> list = LoadPurchasedItems().value_or(std::vector<std::string>{});
    for (const std::string& id : ids)
        if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    std::string error;
    if (!engine::WriteFileAtomically(PurchasedItemsPath(), nlohmann::json{{"list", list}}.dump(2), &error))
        Error("Cannot write " + PurchasedItemsPath() + ": " + error);
}

}  // namespace Tessil::Modules
