#pragma once
// Loads the game's maps and the tutorial map at start-up and announces the
// map the player picks. Every map of the folder is listed and playable. It
// owns the map list screen and refills it each time the screen shows.
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "rules/Maps/Map.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/ViewMaps.h"

namespace Tessil::Modules {

class ModuleBoard;
class ModuleMatch;

class ModuleMaps : public ModuleWithView<UI::Views::ViewMaps> {
public:
    ModuleMaps();
    ~ModuleMaps() override;

    // Asset folders under the resources root.
    std::string mapsFolder = "Maps/Default";
    std::string tutorialMap = "Maps/Tutorial";

    engine::Event<const Maps::Map*> OnMapSelected;

    void SelectMap(const Maps::Map* map);
    // Exact, case-sensitive match of the asset name; none when absent.
    const Maps::Map* GetMapByName(std::string_view mapName) const;

    const std::vector<Maps::Map>& Maps() const { return maps_; }
    const Maps::Map* MapTutorial() const { return tutorial_ ? &*tutorial_ : nullptr; }
    const Maps::Map* Map() const { return selected_; }

protected:
    void OnInit() override;

private:
    void SetViewItems();
    std::optional<Maps::Map> LoadMap(const std::string& assetPath, const std::string& mapName);

    Injection::Inject<ModuleBoard> board;
    Injection::Inject<ModuleMatch> match;

    std::vector<Maps::Map> maps_;  // fixed after Init: selections point into it
    std::optional<Maps::Map> tutorial_;
    const Maps::Map* selected_ = nullptr;
};

}  // namespace Tessil::Modules
