// The big titles: the winner's banner in both colours, a confetti strip,
// and the home title's bubbly letters (each a tube of colour with a white
// rim, a drop shadow and a highlight along its top).
#include <string_view>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/StrokeLetters.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

struct TitleLetterArt {
    SpritePtr rim, face;
};

using engine::Color;
using engine::Gradient;
using engine::Image;
using engine::Painter;
using engine::Vec2;

// A banner 300 x 140: the band in front, the swallow-tailed ends behind it, and the
// dark folds that join them. The slices keep the ends and stretch the band.
SpritePtr Ribbon(Color light, Color base, Color dark) {
    const float w = 300, h = 140;
    const float bandTop = 14, bandBottom = 96, bandLeft = 40, bandRight = w - 40;
    const float tailTop = 40, tailBottom = 126, tailInner = 62;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    const Color back = Shade(base, 0.78f), fold = Shade(dark, 0.75f);
    const Color shadow = WithAlpha(Palette::UiShadow, 0.35f);
    const std::vector<Vec2> leftTail{{0, tailTop}, {tailInner, tailTop}, {tailInner, tailBottom}, {0, tailBottom}, {18, (tailTop + tailBottom) / 2}};
    std::vector<Vec2> rightTail;
    for (Vec2 v : leftTail) rightTail.push_back({w - v.x, v.y});
    for (const auto& tail : {leftTail, rightTail}) {
        std::vector<Vec2> shifted;
        for (Vec2 v : tail) shifted.push_back({v.x, v.y + 6});
        p.FillPolygon(shifted, shadow);
        p.FillPolygon(tail, Gradient::Linear({0, tailTop}, {0, tailBottom}, back, Shade(back, 0.85f)));
    }
    p.FillPolygon({{bandLeft, bandBottom}, {tailInner, bandBottom}, {tailInner, tailBottom}}, fold);
    p.FillPolygon({{bandRight, bandBottom}, {w - tailInner, bandBottom}, {w - tailInner, tailBottom}}, fold);
    p.FillRect({bandLeft, bandTop + 6, bandRight - bandLeft, bandBottom - bandTop}, shadow);
    p.FillRect({bandLeft, bandTop, bandRight - bandLeft, bandBottom - bandTop}, Gradient::Linear({0, bandTop}, {0, bandBottom}, light, base));
    p.FillRect({bandLeft, bandBottom - 10, bandRight - bandLeft, 10}, WithAlpha(dark, 0.5f));
    p.FillRect({bandLeft, bandTop + 8, bandRight - bandLeft, 3}, WithAlpha(Palette::UiWhite, 0.45f));
    p.FillRect({bandLeft, bandBottom - 17, bandRight - bandLeft, 2}, WithAlpha(Palette::UiWhite, 0.3f));
    return UiSprite(image, {tailInner + 16, h - bandBottom + 30, tailInner + 16, bandTop + 30});  // left, bottom, right, top
}

SpritePtr Confetti() {
    auto image = NewCanvas(24, 44);
    Painter p(*image);
    p.FillPolygon(RoundedPolygon({{4, 2}, {22, 6}, {20, 42}, {2, 38}}, 3), Palette::UiWhite);
    p.FillPolygon({{12, 4}, {22, 6}, {20, 42}, {11, 40}}, WithAlpha(Palette::UiGrey, 0.7f));
    return UiSprite(image);
}

// One bubbly capital 150 px tall, its strokes `pen` wide, in two layers of the same size and pivot:
// the white rim with its drop shadow, and the letter's face. The title draws every rim behind every
// face, so neighbouring rims merge into one outline and never paint over a letter (the narrow I
// lost its edges to its neighbours' rims when each letter carried its own).
TitleLetterArt TitleLetter(char letter, Color light, Color base, Color dark) {
    const float height = 104, pen = 30, rim = 10, margin = pen / 2 + rim + 4;
    const float glyphW = StrokeLetter(letter).width * height;
    const int w = static_cast<int>(glyphW + 2 * margin), h = static_cast<int>(height + 2 * margin + 8);
    std::vector<std::vector<Vec2>> strokes;
    LayOutLetters(std::string_view(&letter, 1), {margin, margin}, height, 0, strokes);

    Image outline(w, h);
    {
        Painter o(outline);
        for (const auto& s : strokes) o.StrokePolyline(s, pen + 2 * rim, Color::White());
    }
    auto rimImage = NewCanvas(w, h);
    Stamp(*rimImage, outline, {0, 8}, WithAlpha(Palette::Pupil, 0.55f));
    Painter(*rimImage).DrawImage(outline, {0, 0, static_cast<float>(w), static_cast<float>(h)});

    auto face = NewCanvas(w, h);
    Painter p(*face);
    for (const auto& s : strokes) p.StrokePolyline(s, pen, dark);
    Image fill(w, h);
    {
        Painter f(fill);
        for (const auto& s : strokes) f.StrokePolyline(s, pen - 6, Color::White());
    }
    // A top-lit face: the colour layer stamped with a gradient by drawing light over base.
    Stamp(*face, fill, {0, -1}, base);
    Image top(w, h);
    {
        Painter t(top);
        for (const auto& s : strokes) {
            std::vector<Vec2> raised;
            for (Vec2 v : s) raised.push_back({v.x - 2, v.y - pen * 0.18f});
            t.StrokePolyline(raised, pen * 0.42f, Color::White());
        }
    }
    Stamp(*face, top, {0, 0}, WithAlpha(light, 0.85f));
    // Pivot on the baseline, so the squeeze clips squash a letter onto the line it stands on.
    const engine::Vec2 pivot{0.5f, (static_cast<float>(h) - margin - height) / static_cast<float>(h)};
    TitleLetterArt art{UiSprite(rimImage), UiSprite(face)};
    art.rim->pivot = pivot;
    art.face->pivot = pivot;
    return art;
}

}  // namespace

void DrawTitleArt(UiArt& art) {
    art.ribbonBlue = Ribbon(Palette::UiBlueLight, Palette::UiBlue, Palette::UiBlueDark);
    art.ribbonRed = Ribbon(Palette::UiRedLight, Palette::UiRed, Palette::UiRedDark);
    art.confetti = Confetti();
    constexpr std::string_view kTitle = "BACTERIA";
    for (size_t i = 0; i < kTitle.size(); ++i) {
        const bool blue = i % 2 == 0;
        const TitleLetterArt letter = blue
                                          ? TitleLetter(kTitle[i], Palette::BlueLight, Palette::Blue, Palette::BlueDark)
                                          : TitleLetter(kTitle[i], Palette::RedLight, Palette::Red, Palette::RedDark);
        art.titleLetters[i] = letter.face;
        art.titleRims[i] = letter.rim;
    }
}

}  // namespace Tessil::Art
