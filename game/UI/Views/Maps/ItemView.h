#pragma once
// One entry of the map list: the map's picture, "Map" and its number, and a
// button over the whole entry that hands the map to the list's caller.
#include <functional>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"

namespace engine {
class Button;
class Text;
class UIImage;
}

namespace Tessil::Modules {
class ModuleLanguage;
namespace Maps {
class Map;
}
}

namespace Tessil::UI::Views::Maps {

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::Text* txtName = nullptr;
    engine::UIImage* imgIcon = nullptr;
    engine::UIImage* imgBorder = nullptr;  // decoration only
    engine::Button* btn = nullptr;
    Modules::ModuleLanguage* language = nullptr;  // the label's "map" text; none leaves the number alone
    // The map's picture; the list hands out pictures it keeps, so they are drawn once. None: no picture.
    std::function<engine::SpritePtr(const Modules::Maps::Map&)> iconOf;

    // Fills the entry; a tap then calls onMapClick(map), and only that.
    void SetData(const Modules::Maps::Map* map, int mapNum, std::function<void(const Modules::Maps::Map*)> onMapClick);

    const Modules::Maps::Map* MapShown() const { return map_; }

private:
    const Modules::Maps::Map* map_ = nullptr;
};

}  // namespace Tessil::UI::Views::Maps
