#pragma once
// Puts one player's icon and hat on the blocks that show that player (the
// overlay's and the game-over screen's). The record, the icon and the hat
// each arrive when the back-end answers; an answer is dropped once
// `stillWanted` says the blocks show someone else by then (a new match),
// so a slow answer never dresses the wrong player.
#include <functional>
#include <string>
#include <vector>

namespace Tessil::Modules {
class ModuleSocial;
}

namespace Tessil::UI {

class PlayerInfo;

struct PlayerPictureParts {
    bool icon = true;
    bool hat = true;
};

void ShowPlayerPicture(Modules::ModuleSocial& social, const std::string& playerId, std::vector<PlayerInfo*> blocks,
                       std::function<bool()> stillWanted, PlayerPictureParts parts = {});

}  // namespace Tessil::UI
