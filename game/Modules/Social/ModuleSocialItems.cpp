#include "Modules/Social/ModuleSocial.h"

#include "engine/Storage/Prefs.h"

namespace Tessil::Modules {

std::string ModuleSocial::HatId() const {
    const engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    return prefs ? hatId.AsString(*prefs).value_or("") : "";
}

void ModuleSocial::SetIcon(const std::string&) {}

void ModuleSocial::SetHat(const std::string&) {}

void ModuleSocial::SetPurchasedItem(const Store::CatalogItem& item) {
    if (item.ItemClass == "Icons") SetIcon(item.ItemId);
    else if (item.ItemClass == "Hats") SetHat(item.ItemId);
}

void ModuleSocial::LoadHat(const std::string&, std::function<void(engine::SpritePtr, engine::Vec2)> result) {
    if (result) result(nullptr, {});
}

}  // namespace Tessil::Modules
