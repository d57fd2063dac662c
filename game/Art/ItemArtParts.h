#pragma once
// The two halves of the store's pictures, put together by ItemArt.cpp.
// Internal to game/Art: others use ItemArt.h.
#include "Art/ItemArt.h"
#include "engine/Render/Painter.h"

namespace Tessil::Art::Items {

// The height of the top of every icon's bacterium, in picture pixels from the top.
inline constexpr float kHeadTop = 72;
// How far below the head's top a hat's brim rests, so that it hugs the head.
inline constexpr float kBrimDepth = 20;

// A five-pointed star of outer radius r, point up.
void Star(engine::Painter& p, engine::Vec2 c, float r, engine::Color color);

std::vector<ItemPicture> Icons();  // ItemIcons.cpp
std::vector<ItemPicture> Hats();   // ItemHats.cpp

}  // namespace Tessil::Art::Items
