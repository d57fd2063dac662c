#pragma once
// Starts a hotseat match on the chosen map as soon as the scene runs, shows
// whose turn it is and the winner on one text line, and starts a new match
// on a tap once a match has ended. It stands in for the home screen.
#include <string>

#include "engine/Core/Engine.h"
#include "Modules/Match/Match.h"
#include "Modules/Match/Player.h"

namespace engine {
class Text;
}

namespace Tessil::Modules {
class ModuleMaps;
class ModuleMatch;
}

namespace Tessil::Scene {

class MatchLauncher : public engine::Component {
public:
    Modules::ModuleMaps* maps = nullptr;
    Modules::ModuleMatch* match = nullptr;
    engine::Text* txtStatus = nullptr;
    std::string mapName;  // empty: the first map
    Match::Types kind = Match::Types::Hotseat;  // hotseat, AI or tutorial (on the tutorial map)

    void StartMatch();
    std::string StatusLine() const;

protected:
    void Start() override;
    void Update() override;

private:
    bool waitingForTap_ = false;
};

}  // namespace Tessil::Scene
