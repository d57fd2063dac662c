#pragma once
// The board's and the bacteria's sprites, drawn at start-up. Sizes are in
// world units at the board's spacing; each sprite is drawn at a resolution
// that stays sharp on a 1080x1920 screen.
#include <array>

#include "engine/Render/Sprite.h"

namespace Tessil::Art {

struct BoardArt {
    // Index: 0 empty, 1 copy target, 2 jump target, 3 brick, 4 selected bacterium's cell.
    std::array<engine::SpritePtr, 5> squareCells;
    std::array<engine::SpritePtr, 5> hexCells;
    engine::SpritePtr background;
};

struct BacteriumArt {
    engine::SpritePtr body;
    engine::SpritePtr eye;       // white with its pupil
    engine::SpritePtr eyelid;    // shown over a closed eye
    engine::SpritePtr sleeve;    // stretches along +x from the bacterium
    engine::SpritePtr sleepZ;
};

// Hexagon cells are flat-topped: the columns stagger vertically.
constexpr float kSquareCellSize = 0.74f;
constexpr float kHexCellWidth = 0.78f;
constexpr float kHexCellHeight = 0.66f;
constexpr float kBacteriumSize = 0.66f;

BoardArt DrawBoardArt();
BacteriumArt DrawBacteriumArt(bool blue);

}  // namespace Tessil::Art
