#pragma once
// A tiny stroke alphabet for art that carries letters: the home title and
// the language badges. Each capital is a few polylines in a box one unit
// tall (y down); drawn with a wide round pen they look soft and bubbly.
//
// Covers only the capitals the art needs: A B C D E F G H I J N P R S T U.
// Other characters have no strokes and the width of a space. Real text goes
// through engine::Fonts.
#include <string_view>
#include <vector>

#include "engine/Render/Painter.h"

namespace Tessil::Art {

struct LetterShape {
    float width = 0.5f;  // of the box, in units of its height
    std::vector<std::vector<engine::Vec2>> strokes;
};

LetterShape StrokeLetter(char letter);

// The polylines of a line of capitals scaled to `height` pixels, its top-left at `origin`,
// letters `gap` heights apart. Returns the total width in pixels.
float LayOutLetters(std::string_view text, engine::Vec2 origin, float height, float gap,
                    std::vector<std::vector<engine::Vec2>>& out);
float MeasureLetters(std::string_view text, float height, float gap);

}  // namespace Tessil::Art
