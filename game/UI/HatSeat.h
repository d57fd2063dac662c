#pragma once
// Seats a hat on a player's icon: the hat's image is a child of the icon's,
// as large as the icon, raised (and shifted) by the hat's offset in icon
// widths, so a hat fits an icon of any size the screen gives it.
#include "engine/Core/Math.h"
#include "engine/Render/Sprite.h"

namespace engine {
class UIImage;
}

namespace Tessil::UI {

// Shows hat on imgHat exactly when there is one; imgHat's parent is the icon.
void SeatHat(engine::UIImage& imgHat, const engine::SpritePtr& hat, engine::Vec2 offset);

}  // namespace Tessil::UI
