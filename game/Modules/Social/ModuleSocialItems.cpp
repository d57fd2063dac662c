// Wearing bought items: the icon as the avatar address and the hat as the
// public user data "Hat", both on the back-end, so every player who looks
// sees them; and reading any player's hat with its picture and offset.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Storage/Prefs.h"
#include "Extensions.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Views/ViewHome.h"
#include "Utils/TextureCache.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

namespace {

// This one key names the hat in the back-end's user data and in localUserData_, and LoadUserData
// tests for it, so all three must keep using the same text.
constexpr const char* kHatKey = "Hat";

platform::BackendClient& Backend(engine::Component& component) { return component.engine().Get<platform::BackendClient>(); }

}  // namespace

// An empty id means no hat is worn. It is also the answer when there is no Prefs service or
// nothing has been stored yet.
std::string ModuleSocial::HatId() const {
    const engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    return prefs ? hatId.AsString(*prefs).value_or("") : "";
}

// An item of any other class changes nothing.
void ModuleSocial::SetPurchasedItem(const Store::CatalogItem& item) {
    if (item.ItemClass == Store::kIcons) SetIcon(item.ItemId);
    else if (item.ItemClass == Store::kHats) SetHat(item.ItemId);
}

// ---- icon

void ModuleSocial::SetIcon(const std::string& itemId) {
    engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    // Choosing the icon already worn ends here, so nothing is sent or raised for it.
    if (!prefs || itemId == IconId()) return;
    // The choice is stored before the catalog or the back-end has answered. A later failure is
    // logged and leaves the stored id as it is.
    iconId.Set(*prefs, itemId);
    // The picker opens on the icon worn, so a tap on any other one is a change it reports.
    if (itemPicker) itemPicker->SetActiveItem(itemId);
    platform::BackendClient& backend = Backend(*this);
    // Taking the icon off needs no catalog lookup: the avatar address is emptied, and the local
    // record goes back to the default picture at once.
    if (itemId.empty()) {
        if (backend.IsSignedIn()) backend.Call(op::UpdateAvatarUrl, {{"avatarUrl", ""}}, nullptr, {}, this);
        Player record = LocalRecord();
        record.Icon = texIconDefault;
        record.iconUrl.clear();
        SaveLocalPlayerData(record);
        OnLocalPlayerDataLoaded.Raise(record);
        return;
    }
    FindCatalogItem(itemId, [this, itemId](const Store::CatalogItem* item) {
        if (!item) {
            Error("The icon " + itemId + " is not in the catalog");
            return;
        }
        // Copied, because the picture arrives in a later callback and the item pointer belongs to
        // the catalog's own list.
        const std::string address = item->ItemImageUrl;
        platform::BackendClient& signedIn = Backend(*this);
        // Asked again here because the catalog's answer can come much later than the tap, when the
        // session may have ended.
        if (signedIn.IsSignedIn())
            signedIn.Call(op::UpdateAvatarUrl, {{"avatarUrl", address}}, nullptr,
                          [this, itemId](const platform::BackendError& error) {
                              Error("The icon " + itemId + " was not stored: " + error.Report());
                          },
                          this);
        LoadIcon(address, [this, address](const engine::SpritePtr& icon) {
            // The record is read when the picture arrives, not at the tap, so other changes made
            // to it in between are kept.
            Player record = LocalRecord();
            record.Icon = icon;
            record.iconUrl = address;
            SaveLocalPlayerData(record);
            OnLocalPlayerDataLoaded.Raise(record);
        });
    });
}

// ---- hat

void ModuleSocial::StoreHat(const std::string& itemId) {
    engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    if (!prefs) return;
    // Must be compared before the new id is set; afterwards the two would be equal and the event
    // would never be raised.
    const bool changed = HatId() != itemId;
    hatId.Set(*prefs, itemId);
    // An empty id is kept here as well. LoadUserData takes it as a known "no hat" and does not ask
    // the back-end.
    localUserData_[kHatKey] = itemId;
    if (changed) OnLocalHatChanged.Raise();
}

// The hat is worn locally at once, then checked against the inventory, then written to the
// back-end. A hat that fails the check or the write is taken off again.
void ModuleSocial::SetHat(const std::string& itemId) {
    if (itemId == HatId()) return;
    StoreHat(itemId);
    // The write reads the hat worn when it runs, not the one picked. If A and then B are picked
    // before the inventory answers, both writes send B, so an older pick cannot overwrite a newer
    // one.
    auto write = [this] {
        platform::BackendClient& backend = Backend(*this);
        if (!backend.IsSignedIn()) {
            StoreHat("");
            return;
        }
        const std::string worn = HatId();
        // An empty id removes the key, so other players read no hat at all.
        nlohmann::json data = {{kHatKey, worn.empty() ? nlohmann::json() : nlohmann::json(worn)}};
        backend.Call(op::UpdateUserData, {{"data", data}, {"permission", "Public"}}, nullptr,
                     [this, worn](const platform::BackendError& error) {
                         Error("The hat " + worn + " was not stored: " + error.Report());
                         // Only the hat that failed is taken off. If the write of A fails after
                         // the player has changed to B, B stays on.
                         if (HatId() == worn) StoreHat("");
                     },
                     this);
    };
    // No hat needs no proof of ownership, and without a store there is no inventory to ask.
    if (itemId.empty() || !store) {
        write();
        return;
    }
    // Only a hat the inventory holds may be worn.
    store->LoadPlayerInventory(false, [this, write](const UserInventory* inventory) {
        const std::string worn = HatId();
        // An inventory that could not be had arrives as null and counts as not holding the hat.
        if (!worn.empty() &&
            (!inventory || std::find(inventory->ItemIds.begin(), inventory->ItemIds.end(), worn) == inventory->ItemIds.end())) {
            engine().log().Warning("[" + Type() + "] The hat " + worn + " is not owned; none is worn");
            StoreHat("");
        }
        // Runs after a refusal too: the id is empty by then, so the key is removed on the back-end
        // as well.
        write();
    });
}

// The local player's values come from localUserData_ when known, everything else from the
// back-end. A missing value, a failed call and a missing sign-in all give nullopt, so the caller
// cannot tell them apart.
void ModuleSocial::LoadUserData(const std::string& playerId, const std::string& key,
                                std::function<void(std::optional<std::string>)> result) {
    if (!result) return;
    // An empty id is never the local player, even while PlayerID() is itself empty.
    const bool local = !playerId.empty() && playerId == PlayerID();
    if (local)
        if (const auto it = localUserData_.find(key); it != localUserData_.end()) {
            result(it->second.empty() ? std::nullopt : std::optional<std::string>(it->second));
            return;
        }
    platform::BackendClient& backend = Backend(*this);
    if (playerId.empty() || !backend.IsSignedIn()) {
        result(std::nullopt);
        return;
    }
    backend.Call(op::GetUserData, {{"playerId", playerId}, {"keys", nlohmann::json::array({key})}},
        [this, local, key, result](const nlohmann::json& answer) {
            // For the key "Hat", an answer of {"data": {"Hat": {"value": "x"}}} gives "x"; an
            // entry of another shape leaves the value unset.
            std::optional<std::string> value;
            const nlohmann::json data = answer.value("data", nlohmann::json::object());
            if (const auto entry = data.find(key); entry != data.end() && entry->is_object())
                if (const auto text = entry->find("value"); text != entry->end() && text->is_string()) value = text->get<std::string>();
            // Looked up again because StoreHat may have filled the key while the request was under
            // way; the player's newer choice must not be overwritten.
            if (local && !localUserData_.count(key)) {
                // A missing value is remembered as empty text, so the back-end is not asked again.
                // A failed call stores nothing, and the next one tries anew.
                localUserData_[key] = value.value_or("");
                // On a new device the back-end knows the hat the player wears.
                if (key == kHatKey)
                    if (engine::Prefs* prefs = engine().FindService<engine::Prefs>()) hatId.Set(*prefs, value.value_or(""));
            }
            result(value);
        },
        [this, result](const platform::BackendError& error) {
            engine().log().Warning("[" + Type() + "] No user data: " + error.Report());
            result(std::nullopt);
        },
        this);
}

// Goes from the player's user data to the catalog item to its picture. Where a step finds nothing,
// the result is a null sprite with a zero offset.
void ModuleSocial::LoadHat(const std::string& playerId, std::function<void(engine::SpritePtr, engine::Vec2)> result) {
    if (!result) return;
    LoadUserData(playerId, kHatKey, [this, result](std::optional<std::string> hat) {
        if (!hat || hat->empty()) {
            result(nullptr, {});
            return;
        }
        FindCatalogItem(*hat, [this, id = *hat, result](const Store::CatalogItem* item) {
            // The stored id may name an item of another class, such as an icon, which must not be
            // drawn as a hat.
            if (!item || item->ItemClass != Store::kHats) {
                Error("The hat " + id + " is not a hat of the catalog");
                result(nullptr, {});
                return;
            }
            auto names = item->Names();
            // Not fatal: the hat is still shown, at a zero offset.
            if (!names) Error("The hat " + id + " has no offset: " + item->Problem());
            const engine::Vec2 offset = names ? names->Pos() : engine::Vec2{};
            LoadItemPicture(*item, [result, offset](engine::ImagePtr image) {
                if (!image) result(nullptr, {});
                else result(engine::Sprite::FromImage(image), offset);
            });
        });
    });
}

void ModuleSocial::ShowLocalHat() {
    if (!home) return;
    const std::string shown = HatId();
    LoadHat(PlayerID(), [this, shown](engine::SpritePtr hat, engine::Vec2 offset) {
        // An answer for a hat the player has taken off since is dropped.
        if (home && shown == HatId()) home->SetHat(hat, offset);
    });
}

// ---- catalog and pictures

void ModuleSocial::FindCatalogItem(const std::string& itemId, std::function<void(const Store::CatalogItem*)> result) {
    // Reads catalog_ when it runs, so the same closure serves a loaded catalog and a waiting
    // caller. After a failed load it finds no catalog and answers null. The pointer it hands out
    // points into catalog_, so callers copy what they need later.
    auto answer = [this, itemId, result] {
        const Store::CatalogItem* found = nullptr;
        if (catalog_)
            for (const Store::CatalogItem& item : *catalog_)
                if (item.ItemId == itemId) found = &item;
        result(found);
    };
    if (catalog_) {
        answer();
        return;
    }
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) {
        result(nullptr);
        return;
    }
    catalogWaiters_.push_back(answer);
    if (catalogWaiters_.size() > 1) return;  // the first caller's request answers everyone
    auto release = [this] {
        // The list is emptied before the waiters run, since a waiter may call FindCatalogItem
        // again. After a failed load that call then finds itself first in the list and sends a new
        // request.
        auto waiters = std::move(catalogWaiters_);
        catalogWaiters_.clear();
        for (auto& waiter : waiters) waiter();
    };
    backend.Call(op::GetCatalogItems, nlohmann::json::object(),
        [this, release](const nlohmann::json& data) {
            // Set before the release, because the waiters search it.
            catalog_ = Store::CatalogOf(data);
            release();
        },
        [this, release](const platform::BackendError& error) {
            Error("The catalog could not be loaded: " + error.Report());
            // Needed on failure too: waiters left in the list would keep any later call from
            // sending a request.
            release();
        },
        this);
}

void ModuleSocial::LoadItemPicture(const Store::CatalogItem& item, std::function<void(engine::ImagePtr)> result) {
    // Copied because the callbacks below run after the item reference may have gone.
    const std::string key = item.ItemImageUrl, id = item.ItemId;
    if (key.empty()) {
        Error("The item " + id + " has no picture");
        result(nullptr);
        return;
    }
    // Pictures are looked up by content key, so one already held needs no download address.
    if (engine::ImagePtr cached = engine().Get<Utils::TextureCache>().Find(key)) {
        result(cached);
        return;
    }
    // The catalog holds only a content key; the back-end exchanges it for an address to download
    // from.
    Backend(*this).Call(op::GetContentDownloadUrl, {{"key", key}},
        [this, key, id, result](const nlohmann::json& data) {
            const std::string url = data.is_object() ? data.value("url", "") : "";
            Extensions::LoadTexture(*this, url, nullptr, [this, id, url, result](engine::ImagePtr image) {
                if (!image) Error("The picture of the item " + id + " did not download or decode from " + url);
                result(image);
            }, true, key);
        },
        [this, id, result](const platform::BackendError& error) {
            Error("The picture of the item " + id + " has no address: " + error.Report());
            result(nullptr);
        },
        this);
}

}  // namespace Tessil::Modules
