/*
 * Fills one map entry with its numbered label, its picture and its tap action.
 */
#include "UI/Views/Maps/ItemView.h"

#include <string>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "rules/Maps/Map.h"

namespace Tessil::UI::Views::Maps {

void ItemView::SetData(const Modules::Maps::Map* map, int mapNum,
                       std::function<void(const Modules::Maps::Map*)> onMapClick) {
    map_ = map;
    const std::string label = language ? language->GetLocal("map") : std::string();
    // With the label "Map", number 7 reads "Map 7"; without a label, just "7".
    if (txtName) txtName->text = label.empty() ? std::to_string(mapNum) : label + " " + std::to_string(mapNum);
    if (imgIcon && map && iconOf) {
        imgIcon->sprite = iconOf(*map);
        imgIcon->SetNativeSize();
    }
    // The tap holds the bare map pointer, so the map must outlive the button's use of it.
    if (btn) Extensions::SetClickAction(*btn, [map, onMapClick = std::move(onMapClick)] {
        if (onMapClick) onMapClick(map);
    });
}

}  // namespace Tessil::UI::Views::Maps
