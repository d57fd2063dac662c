/*
 * Builds the map grid and keeps the pictures drawn for it. SetItems destroys the old items, then
 * makes, places and fills new ones and sizes the content to their rows. Items get their pictures
 * through IconOf, whose cache outlives a rebuild, so a later SetItems does not draw known maps
 * again.
 */
#include "UI/Views/ViewMaps.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "Extensions.h"
#include "rules/Maps/Map.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Views/Maps/ItemView.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::UI::Views {

ViewMaps::ViewMaps() : moduleView(this) {}

void ViewMaps::Awake() {
    if (btnBack) Extensions::SetClickAction(*btnBack, [this] {
        if (moduleView) moduleView->ShowView<ViewHome>();
    });
    View::Awake();
}

engine::SpritePtr ViewMaps::IconOf(const Modules::Maps::Map& map) {
    auto it = icons_.find(&map);
    // An empty result is cached too, so drawIcon has to be set before a map's first request.
    if (it == icons_.end()) it = icons_.emplace(&map, drawIcon ? drawIcon(map) : nullptr).first;
    return it->second;
}

void ViewMaps::SetItems(const std::vector<Modules::Maps::Map>& maps, const MapClick& onMapClick) {
    for (Maps::ItemView* item : items) engine().Destroy(&item->gameObject());
    items.clear();
    if (!refItem || !content) return;

    // perRow divides below, so it must be at least 1.
    const int perRow = columns > 0 ? columns : 1;
    const float rowWidth = static_cast<float>(perRow) * cellSize.x + static_cast<float>(perRow - 1) * spacing;
    int n = 1;
    for (const Modules::Maps::Map& map : maps) {
        Maps::ItemView* item = refItem(content->gameObject());
        if (!item) continue;
        engine::GameObject& object = item->gameObject();
        object.name = map.Name();
        const int index = n - 1;
        // Centres the row on the top middle anchor. Two columns of 440 with spacing 40 make a row
        // of 920, so x is -240, then 240; the third item opens the next row at y -510.
        const float x = -rowWidth / 2 + cellSize.x / 2 + static_cast<float>(index % perRow) * (cellSize.x + spacing);
        const float y = -static_cast<float>(index / perRow) * (cellSize.y + spacing);
        auto* rect = object.GetComponent<engine::RectTransform>();
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = cellSize;
        item->iconOf = [this](const Modules::Maps::Map& shown) { return IconOf(shown); };
        item->SetData(&map, n, onMapClick);
        items.push_back(item);
        object.SetActive(true);
        // Counts only items that were made, so a skipped map leaves neither an empty slot nor a
        // missing number.
        ++n;
    }
    // The content is as tall as its rows, so the scroll list knows where it ends.
    const int rows = (static_cast<int>(items.size()) + perRow - 1) / perRow;
    // Three items in two columns take 2 rows: 2 * 470 + 40 = 980.
    content->sizeDelta.y = rows > 0 ? static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing : 0;
}

}  // namespace Tessil::UI::Views
