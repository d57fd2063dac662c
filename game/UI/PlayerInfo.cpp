/*
 * Passes pictures to whichever image widgets the scene has set; a null hat also reaches SeatHat,
 * which hides it.
 */
#include "UI/PlayerInfo.h"

#include "UI/HatSeat.h"
#include "engine/UI/UIImage.h"

namespace Tessil::UI {

void PlayerInfo::SetIcon(const engine::SpritePtr& icon) {
    if (imgIcon) imgIcon->sprite = icon;
}

void PlayerInfo::SetHat(const engine::SpritePtr& hat, engine::Vec2 offset) {
    if (imgHat) SeatHat(*imgHat, hat, offset);
}

}  // namespace Tessil::UI
