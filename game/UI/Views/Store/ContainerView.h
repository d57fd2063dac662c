#pragma once
// One section of the store: its title (the localized item class) and its
// tiles in a grid, laid out as they are added, so the section's height
// follows its tiles. Tiles are made by makeItem: the engine does not clone
// objects.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "Modules/Store/CatalogItem.h"

namespace engine {
class RectTransform;
class Text;
}

namespace Tessil::UI::Views::Store {

class ItemView;

class ContainerView : public engine::Component {
public:
    // Scene settings.
    engine::RectTransform* content = nullptr;  // the tiles' parent, under the title
    engine::Text* txtTitle = nullptr;
    std::function<ItemView*(engine::GameObject& parent)> makeItem;
    int columns = 3;
    engine::Vec2 itemSize{300, 380};
    float spacing = 30;
    float titleHeight = 110;

    std::string Id;  // the item class
    engine::Event<const Modules::Store::CatalogItem&> OnItemClicked;

    // A tile for item, after the others: name, coin price, a tap that raises OnItemClicked and a
    // larger picture for hats, which are drawn smaller on their canvas than icons.
    ItemView* AddItem(const Modules::Store::CatalogItem& item, const std::string& name);
    const std::vector<ItemView*>& Items() const { return items; }
    // The section's whole height: title and rows.
    float Height() const;

private:
    std::vector<ItemView*> items;
};

}  // namespace Tessil::UI::Views::Store
