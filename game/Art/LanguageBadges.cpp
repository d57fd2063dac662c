// Round language badges, 128 x 128: a coloured disc per language with its
// three-letter code in stroke capitals. Colours only hint at a country;
// there are no flags.
#include <string_view>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/StrokeLetters.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Painter;
using engine::Vec2;

// `face` fills the middle disc and `band` the ring round it. Characters StrokeLetter has no shape
// for leave a blank gap in the code.
struct BadgeLook {
    std::string_view code;  // capitals
    Color face, band, letters;
};

SpritePtr Badge(const BadgeLook& look) {
    constexpr float kSize = 128;
    // Centred 2 px high to leave room for the shadow: the disc ends at y 122 and its shadow, 4 px
    // lower, at 126 of 128.
    const Vec2 c{64, 62};
    auto image = NewCanvas(static_cast<int>(kSize), static_cast<int>(kSize));
    Painter p(*image);
    p.FillCircle({c.x, c.y + 4}, 60, WithAlpha(Palette::UiShadow, 0.4f));
    p.FillCircle(c, 60, Palette::UiWhite);
    p.FillCircle(c, 53, look.band);
    // Raising the face by 2 px makes the ring uneven, 4 px wide at the top and 8 px at the bottom.
    p.FillCircle({c.x, c.y - 2}, 47, Gradient::Radial({52, 36}, 70, Shade(look.face, 1.25f), look.face));
    const float letterH = 24, gap = 0.24f;
    // Height and gap must match the layout call below, or the code sits off centre. ENG is (0.58 +
    // 0.68 + 0.92 + 2 * 0.24) * 24, about 64 px wide, so it starts near x 32.
    const float width = MeasureLetters(look.code, letterH, gap);
    std::vector<std::vector<Vec2>> strokes;
    LayOutLetters(look.code, {c.x - width / 2, c.y - letterH / 2 - 2}, letterH, gap, strokes);
    // Every shadow goes down before the first letter, so none falls on a neighbour.
    for (const auto& s : strokes) {
        std::vector<Vec2> low;
        for (Vec2 v : s) low.push_back({v.x, v.y + 3});
        p.StrokePolyline(low, 7, WithAlpha(Palette::Pupil, 0.35f));
    }
    for (const auto& s : strokes) p.StrokePolyline(s, 6.5f, look.letters);
    p.FillEllipse({54, 30}, 28, 10, WithAlpha(Palette::UiWhite, 0.25f));
    return UiSprite(image);
}

}  // namespace

std::array<SpritePtr, 9> DrawLanguageBadges() {
    const Color white = Palette::UiWhite;
    // Row order is the order of the returned badges. The loop below counts the result's slots, so
    // both sizes must change together.
    const BadgeLook looks[9] = {
        {"ENG", Rgb(36, 64, 150), Palette::UiRed, white},
        {"RUS", Rgb(52, 104, 200), Rgb(228, 60, 60), white},
        {"DEU", Rgb(52, 52, 60), Palette::UiGold, Palette::UiGold},
        {"DUT", Rgb(244, 122, 36), Rgb(40, 80, 170), white},
        {"ESP", Rgb(214, 44, 44), Palette::UiGold, Palette::UiGoldLight},
        {"FRA", Rgb(40, 86, 196), Rgb(236, 64, 72), white},
        {"ITA", Rgb(34, 150, 80), Rgb(230, 60, 64), white},
        {"JPN", Rgb(250, 250, 252), Rgb(220, 40, 56), Rgb(220, 40, 56)},
        {"CHN", Rgb(214, 32, 40), Palette::UiGold, Palette::UiGold},
    };
    std::array<SpritePtr, 9> badges;
    for (size_t i = 0; i < badges.size(); ++i) badges[i] = Badge(looks[i]);
    return badges;
}

}  // namespace Tessil::Art
