#pragma once
// Starts a match of the chosen kind on the chosen map as soon as the scene
// runs, for a match asked for on the command line (scripts, tests), instead
// of the home screen.
#include <string>

#include "engine/Core/Engine.h"
#include "Modules/Match/Match.h"
#include "Modules/Match/Player.h"

namespace Tessil::Modules {
class ModuleMaps;
class ModuleMatch;
class ModuleTutorial;
}

namespace Tessil::Scene {

class MatchLauncher : public engine::Component {
public:
    Modules::ModuleMaps* maps = nullptr;
    Modules::ModuleMatch* match = nullptr;
    Modules::ModuleTutorial* tutorial = nullptr;  // a tutorial asked for plays with its hints
    std::string mapName;  // empty: the first map
    Match::Types kind = Match::Types::Hotseat;  // hotseat, AI or tutorial (on the tutorial map)

    void StartMatch();

protected:
    void Start() override { StartMatch(); }
};

}  // namespace Tessil::Scene
