/*
 * Reads the map files into memory at initialisation and hands the player's choice to the board and
 * to listeners. A file goes through LoadMap, which reads and parses it; one that fails is logged
 * and left out, so the others still load. GetMapByName gives out pointers into the stored vector,
 * not copies.
 */
#include "Modules/Maps/ModuleMaps.h"

#include "engine/Storage/Resources.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Match/ModuleMatch.h"

namespace Tessil::Modules {

ModuleMaps::ModuleMaps() : board(this), match(this) {}
ModuleMaps::~ModuleMaps() = default;

std::optional<Maps::Map> ModuleMaps::LoadMap(const std::string& assetPath, const std::string& mapName) {
    auto& resources = engine().Get<engine::Resources>();
    const std::string file = assetPath + ".txt";
    const auto text = resources.LoadText(file, Maps::kMaxMapReadBytes);
    if (!text) {
        Error("Map " + file + ": cannot be read");
        return std::nullopt;
    }
    Maps::MapParseResult parsed = Maps::ParseMapAsset(mapName, *text);
    if (!parsed.map) {
        Error("Map " + file + ": " + parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.map);
}

void ModuleMaps::OnInit() {
    if (UI::Views::ViewMaps* list = View()) list->OnShow.Subscribe([this] { SetViewItems(); }, this);
    auto& resources = engine().Get<engine::Resources>();
    maps_.clear();
    // Sorted by asset name, so both online players number the maps alike.
    for (const std::string& asset : resources.List(mapsFolder, ".txt"))
        if (auto map = LoadMap(mapsFolder + "/" + asset, asset)) maps_.push_back(std::move(*map));
    // The asset name is the part after the last slash: "Maps/Tutorial" gives "Tutorial". Without a
    // slash, npos + 1 wraps to 0 and the whole string is kept.
    const std::string tutorialName = tutorialMap.substr(tutorialMap.rfind('/') + 1);
    tutorial_ = LoadMap(tutorialMap, tutorialName);
}

void ModuleMaps::SetViewItems() {
    if (UI::Views::ViewMaps* list = View()) list->SetItems(maps_, [this](const Maps::Map* map) { SelectMap(map); });
}

void ModuleMaps::SelectMap(const Maps::Map* map) {
    selected_ = map;
    // The board gets the map before the event, because ModuleMatch may answer the event by
    // creating a match.
    board->SetMap(map);
    OnMapSelected.Raise(map);
}

const Maps::Map* ModuleMaps::GetMapByName(std::string_view mapName) const {
    for (const Maps::Map& map : maps_)
        if (map.Name() == mapName) return &map;
    return nullptr;
}

}  // namespace Tessil::Modules
