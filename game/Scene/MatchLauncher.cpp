/*
 * Sets the match type first and selects the map last, falling back to the first map when none is
 * found by name.
 */
#include "Scene/MatchLauncher.h"

#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleTutorial.h"

namespace Tessil::Scene {

void MatchLauncher::StartMatch() {
    const Maps::Map* map = mapName.empty() ? nullptr : maps->GetMapByName(mapName);
    if (!map && !maps->Maps().empty()) map = &maps->Maps().front();
    switch (kind) {
        case Match::Types::AI: match->SetTypeAI(); break;
        case Match::Types::Tutorial:
            // PlayTutorial takes over completely here, so this method sets no type and selects no
            // map.
            if (tutorial) {
                tutorial->PlayTutorial();
                return;
            }
            match->SetTypeTutorial();
            map = maps->MapTutorial();
            break;
        default: match->SetTypeLocal(); break;
    }
    if (map) maps->SelectMap(map);
}

}  // namespace Tessil::Scene
