/*
 * Joins the back-end's catalog with the player's inventory into the list of owned items of one
 * class, and picks the title an item is shown under. LoadOwnedItems asks for the inventory only
 * once the catalog has come, then OwnedOfClass filters the one by the other. A failed request
 * gives an empty optional, while an empty list means that no catalog entry matched.
 */
#include "UI/Dialogs/ItemPicker/OwnedItems.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "CloudScript/Localization.h"
#include "engine/Core/Engine.h"
#include "Modules/Store/ModuleStore.h"
#include "platform/Backend/BackendClient.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::UI::Dialogs::ItemPicker {

namespace {

// A missing key or a value that is not a string reads as empty text, so one odd field does not
// throw.
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<OwnedItem> OwnedOfClass(const nlohmann::json& catalogAnswer, const std::vector<std::string>& ownedIds,
                                    const std::string& itemClass) {
    std::vector<OwnedItem> owned;
    const std::set<std::string> ids(ownedIds.begin(), ownedIds.end());
    const auto catalog = catalogAnswer.is_object() ? catalogAnswer.find("catalog") : catalogAnswer.end();
    if (!catalogAnswer.is_object() || catalog == catalogAnswer.end() || !catalog->is_array()) return owned;
    for (const auto& item : *catalog) {
        if (!item.is_object() || TextOf(item, "ItemClass") != itemClass) continue;
        OwnedItem entry{TextOf(item, "ItemId"), TextOf(item, "DisplayName"), TextOf(item, "CustomData"),
                        TextOf(item, "ItemImageUrl")};
        if (entry.itemId.empty() || !ids.count(entry.itemId)) continue;
        // An id listed twice in the catalog is kept once, as its first entry.
        if (std::any_of(owned.begin(), owned.end(), [&](const OwnedItem& o) { return o.itemId == entry.itemId; })) continue;
        owned.push_back(std::move(entry));
    }
    // Ids compare as text, so "hat10" comes before "hat2".
    std::sort(owned.begin(), owned.end(), [](const OwnedItem& a, const OwnedItem& b) { return a.itemId < b.itemId; });
    return owned;
}

void LoadOwnedItems(engine::Component& host, Modules::ModuleStore& store, const std::string& itemClass,
                    std::function<void(std::optional<std::vector<OwnedItem>>)> result) {
    platform::BackendClient& backend = host.engine().Get<platform::BackendClient>();
    // Here result runs before LoadOwnedItems returns; callers must be ready for that.
    if (!backend.IsSignedIn()) {
        result(std::nullopt);
        return;
    }
    Modules::ModuleStore* storePtr = &store;
    backend.Call(op::GetCatalogItems, nlohmann::json::object(),
        [storePtr, itemClass, result](const nlohmann::json& catalog) {
            // The catalog is captured by copy because the inventory's answer may come after this
            // callback's reference has ended.
            storePtr->LoadPlayerInventory(true, [catalog, itemClass, result](const Modules::UserInventory* inventory) {
                if (!inventory) return result(std::nullopt);
                result(OwnedOfClass(catalog, inventory->ItemIds, itemClass));
            });
        },
        [result](const platform::BackendError&) { result(std::nullopt); }, &host);
}

std::string TitleOf(const OwnedItem& item, const std::string& languageCode) {
    if (const auto names = CloudScript::Localization::Parse(item.customData)) {
        const std::string& name = names->GetLocalization(languageCode);
        // An empty localized name falls through to the display name.
        if (!name.empty()) return name;
    }
    return item.displayName;
}

}  // namespace Tessil::UI::Dialogs::ItemPicker
