#pragma once
// The catalog items of one class ("Hats" or "Icons") the local player owns,
// in item id order: read from the back-end's catalog and the player's
// inventory, fresh each time, so an item bought a moment ago is there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Component;
}

namespace Tessil::Modules {
class ModuleStore;
}

namespace Tessil::UI::Dialogs::ItemPicker {

struct OwnedItem {
    std::string itemId;
    std::string displayName;
    std::string customData;  // JSON text: the names per language (and a hat's seat)
    std::string imageKey;    // content key of its picture; empty: none
};

// The owned items of itemClass among a GetCatalogItems answer, for the owned ids.
std::vector<OwnedItem> OwnedOfClass(const nlohmann::json& catalogAnswer, const std::vector<std::string>& ownedIds,
                                    const std::string& itemClass);

// result gets none when the catalog or the inventory could not be had. The catalog's answer is
// dropped once host is gone; result itself must check what it reaches.
void LoadOwnedItems(engine::Component& host, Modules::ModuleStore& store, const std::string& itemClass,
                    std::function<void(std::optional<std::vector<OwnedItem>>)> result);

// The item's name in the language of that short code ("eng"), else its display name.
std::string TitleOf(const OwnedItem& item, const std::string& languageCode);

}  // namespace Tessil::UI::Dialogs::ItemPicker
