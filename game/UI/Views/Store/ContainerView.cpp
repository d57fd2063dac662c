/*
 * Places store tiles in a grid in order of arrival and keeps the section's own height in step with
 * them. AddItem works out each place from the number of tiles already held.
 */
#include "UI/Views/Store/ContainerView.h"

#include "engine/UI/RectTransform.h"
#include "UI/Views/Store/ItemView.h"

namespace Tessil::UI::Views::Store {

ItemView* ContainerView::AddItem(const Modules::Store::CatalogItem& item, const std::string& name) {
    if (!makeItem || !content) return nullptr;
    ItemView* view = makeItem(content->gameObject());
    if (!view) return nullptr;
    const int index = static_cast<int>(items.size());
    const int column = index % columns, row = index / columns;
    // With 3 columns of 300 and gaps of 30 a row is 960 wide, so the fourth tile (index 3, column
    // 0, row 1) sits at x -480, y -410.
    const float rowWidth = columns * itemSize.x + (columns - 1) * spacing;
    auto* rect = view->gameObject().GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->pivot = {0, 1};
    rect->anchoredPosition = {-rowWidth / 2 + column * (itemSize.x + spacing), -row * (itemSize.y + spacing)};
    rect->sizeDelta = itemSize;
    view->itemId = item.ItemId;
    view->gameObject().name = item.ItemId;  // a script presses a tile by its item id
    const Modules::Store::CatalogItem copy = item;
    view->SetData(name, item.CoinPrice(), [this, copy] { OnItemClicked.Raise(copy); }, item.IsHat() ? 1.2f : 1.0f);
    view->gameObject().SetActive(true);
    items.push_back(view);
    // Height counts items, so the new tile has to be in the list by now.
    if (auto* own = gameObject().GetComponent<engine::RectTransform>()) own->sizeDelta.y = Height();
    return view;
}

float ContainerView::Height() const {
    // Rounds up: 4 tiles in 3 columns make 2 rows, and the height is 110 + 760 + 30 + 30 = 930.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    return titleHeight + rows * itemSize.y + (rows > 0 ? (rows - 1) * spacing : 0) + spacing;
}

}  // namespace Tessil::UI::Views::Store
