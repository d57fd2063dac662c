/*
 * Fetches a player's icon and hat as two independent requests and puts each on every block given,
 * in whichever order they arrive. Each callback asks whether the picture is still wanted before it
 * touches a block.
 */
#include "UI/PlayerPicture.h"

#include <memory>

#include "Modules/Social/ModuleSocial.h"
#include "UI/PlayerInfo.h"

namespace Tessil::UI {

void ShowPlayerPicture(Modules::ModuleSocial& social, const std::string& playerId, std::vector<PlayerInfo*> blocks,
                       std::function<bool()> stillWanted, PlayerPictureParts parts) {
    if (playerId.empty()) return;
    // Shared, so that all the callbacks ask the same function object; an empty one counts as
    // always wanted.
    auto wanted = std::make_shared<std::function<bool()>>(std::move(stillWanted));
    auto current = [wanted] { return !*wanted || (*wanted)(); };
    if (parts.icon)
        social.GetPlayerData(playerId, true, [&social, blocks, current](const Player& player) {
            if (!current()) return;
            const auto put = [blocks](const engine::SpritePtr& icon) {
                for (PlayerInfo* block : blocks)
                    if (block && icon) block->SetIcon(icon);
            };
            // The local record keeps the picture it was saved with; others are loaded by address.
            if (player.Icon) {
                put(player.Icon);
                return;
            }
            social.LoadIcon(player.iconUrl, [put, current](const engine::SpritePtr& icon) {
                // Asked again, since the blocks may have changed hands during this second wait.
                if (current()) put(icon);
            });
        });
    if (parts.hat)
        social.LoadHat(playerId, [blocks, current](engine::SpritePtr hat, engine::Vec2 offset) {
            if (!current()) return;
            for (PlayerInfo* block : blocks)
                if (block) block->SetHat(hat, offset);
        });
}

}  // namespace Tessil::UI
