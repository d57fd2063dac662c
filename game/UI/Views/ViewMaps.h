#pragma once
// The map picker: one item per map, numbered in the order given, laid out in
// a scrolling grid; a tap on an item hands its map to the caller. The tab bar
// slides out while it shows (ModuleUI), and the back key or the back button
// return home.
//
// Items are made by refItem, the template: the engine does not clone objects.
// Every SetItems rebuilds the whole list, so showing the screen twice never
// doubles it; the maps' pictures are drawn once, on their first showing, and
// kept for the later ones.
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"
#include "Injection/Inject.h"
#include "UI/View.h"

namespace engine {
class Button;
class RectTransform;
}

namespace Tessil::Modules {
class ModuleView;
namespace Maps {
class Map;
}
}

namespace Tessil::UI::Views {

namespace Maps {
class ItemView;
}

class ViewMaps : public View {
public:
    using MapClick = std::function<void(const Modules::Maps::Map*)>;

    ViewMaps();

    // Scene settings.
    std::function<Maps::ItemView*(engine::GameObject& parent)> refItem;  // makes one item under parent
    std::function<engine::SpritePtr(const Modules::Maps::Map&)> drawIcon;  // paints a map's picture
    engine::RectTransform* content = nullptr;  // the grid's parent, inside the scroll list's viewport
    engine::Button* btnBack = nullptr;
    int columns = 2;
    engine::Vec2 cellSize{440, 470};  // one item's slot in canvas units
    float spacing = 40;               // between slots, both ways

    const std::vector<Maps::ItemView*>& Items() const { return items; }
    // The map's picture, drawn on the first call for that map and the same sprite after.
    engine::SpritePtr IconOf(const Modules::Maps::Map& map);

    // Replaces the items with one per map, numbered from 1 in the order of maps.
    // The maps must outlive the items (they are the maps module's).
    void SetItems(const std::vector<Modules::Maps::Map>& maps, const MapClick& onMapClick);

protected:
    void Awake() override;

private:
    Injection::Inject<Modules::ModuleView> moduleView;
    std::vector<Maps::ItemView*> items;
    // Keyed by the map: the maps module loads its maps once and never moves them.
    std::unordered_map<const Modules::Maps::Map*, engine::SpritePtr> icons_;
};

}  // namespace Tessil::UI::Views
