// The 9-sliced widgets. Each is drawn at the size it is shown at on the
// 1080x1920 canvas, with a few plain pixels between its borders for the
// stretch. Raised things (buttons, knobs) have a darker lip below the face;
// sunken things (tracks, fields) a darker inner top edge.
#include <algorithm>
#include <cmath>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/UiArtParts.h"

namespace Tessil::Art {

namespace {

using engine::Color;
using engine::Gradient;
using engine::Painter;
using engine::Rect;

// A raised widget's colours: light at the top of the face, base towards its bottom, dark for the
// lip below.
struct Hue {
    Color light, base, dark;
};

// A candy button: face with a top-lit gradient, a lip, a gloss band in the top border.
SpritePtr Button(Hue hue, float width, float height, float radius) {
    const float lip = 10, shadow = 4;
    auto image = NewCanvas(static_cast<int>(width), static_cast<int>(height));
    Painter p(*image);
    // Lip and shadow take the lowest 14 px, so a 148 px button has a 134 px face. The layers are
    // painted from the back: shadow, then the lip shifted 10 px down, then the face over it.
    const float faceH = height - lip - shadow;
    p.FillRoundedRect({1, lip + shadow * 0.5f, width - 2, faceH + shadow * 0.5f}, radius, WithAlpha(Palette::UiShadow, 0.28f));
    p.FillRoundedRect({0, lip, width, faceH}, radius, hue.dark);
    p.FillRoundedRect({0, 0, width, faceH}, radius, Gradient::Linear({0, 0}, {0, faceH}, hue.light, hue.base));
    p.FillRoundedRect({radius * 0.45f, 6, width - radius * 0.9f, faceH * 0.3f}, faceH * 0.15f, WithAlpha(Palette::UiWhite, 0.3f));
    // The corners keep their rounding; a disc (radius = half the width) keeps all but one column.
    const float side = std::min(radius + 6, std::floor(width / 2) - 1);
    const float top = std::min(radius + 4, std::floor(faceH / 2) - 1);
    // The last term leaves at least 2 rows to stretch. For 136 x 148 with radius 42 the borders
    // are 48 at the sides, 46 at the top and 58 at the bottom. The 126 x 140 disc gets 62, 62 and
    // 76, leaving a 2 x 2 px centre.
    const float bottom = std::min(radius + lip + shadow + 2, height - top - 2);
    // The border order is left, bottom, right, top.
    return UiSprite(image, {side, bottom, side, top});
}

SpritePtr Panel() {
    const float size = 176, spread = 18, radius = 40;
    auto image = NewCanvas(static_cast<int>(size), static_cast<int>(size));
    Painter p(*image);
    // The face sits 6 px above the middle, leaving 12 px over it and 24 px under it for the
    // lowered shadow.
    const Rect face{spread, spread - 6, size - 2 * spread, size - 2 * spread};
    SoftShadow(p, {face.x, face.y + 8, face.width, face.height}, radius, spread, WithAlpha(Palette::UiShadow, 0.5f));
    p.FillRoundedRect({face.x, face.y + 6, face.width, face.height - 6}, radius, Palette::UiGrey);
    p.FillRoundedRect({face.x, face.y, face.width, face.height - 6}, radius,
                      Gradient::Linear({0, face.y}, {0, face.y + face.height}, Palette::UiWhite, Palette::UiPaper));
    // Margin, corner and 4 px spare. The shift by 6 follows the raised face: 24 + 40 + 4 = 68 at
    // the bottom, 12 + 40 + 4 = 56 at the top.
    const float b = spread + radius + 4;
    return UiSprite(image, {b, b + 6, b, b - 6});
}

// One flat colour throughout, so stretching cannot show.
SpritePtr Dim() {
    auto image = NewCanvas(8, 8);
    Painter(*image).FillRect({0, 0, 8, 8}, Palette::UiDim);
    return UiSprite(image, {2, 2, 2, 2});
}

SpritePtr PopupPill() {
    // The radius is half the face's height, 40 px, which makes the ends half circles. The side
    // border of 50 covers margin and curve and leaves 40 columns to stretch.
    const float w = 140, h = 96, spread = 8, radius = (h - 2 * spread) / 2;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    const Rect face{spread, spread - 2, w - 2 * spread, h - 2 * spread};
    SoftShadow(p, {face.x, face.y + 4, face.width, face.height}, radius, spread, WithAlpha(Palette::UiShadow, 0.6f));
    p.FillRoundedRect(face, radius, Gradient::Linear({0, face.y}, {0, face.y + face.height}, WithAlpha(Shade(Palette::UiInk, 1.15f), 0.96f),
                                                      WithAlpha(Shade(Palette::UiInk, 0.8f), 0.96f)));
    p.FillRoundedRect({face.x + radius * 0.6f, face.y + 5, face.width - radius * 1.2f, face.height * 0.28f}, face.height * 0.14f,
                      WithAlpha(Palette::UiWhite, 0.12f));
    const float side = spread + radius + 2;
    return UiSprite(image, {side, h / 2 - 2, side, h / 2 - 2});
}

SpritePtr TabBar() {
    const float w = 64, h = 180, shadow = 20;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    p.FillRect({0, 0, w, shadow}, Gradient::Linear({0, 0}, {0, shadow}, WithAlpha(Palette::UiShadow, 0), WithAlpha(Palette::UiShadow, 0.45f)));
    p.FillRect({0, shadow, w, h - shadow}, Gradient::Linear({0, shadow}, {0, h}, Palette::UiWhite, Palette::UiGrey));
    p.FillRect({0, shadow, w, 3}, WithAlpha(Palette::UiWhite, 1));
    // The top border covers the 20 px shadow above the bar, so the shadow keeps its height when
    // the bar is stretched. The sides are plain and fit any width.
    return UiSprite(image, {8, 8, 8, shadow + 8});
}

SpritePtr TabHighlight() {
    const float w = 132, h = 140, radius = 36;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    // The dark shape reaches 8 px below the face painted over it and shows as the lip.
    p.FillRoundedRect({0, 6, w, h - 6}, radius, Palette::UiBlueDark);
    p.FillRoundedRect({0, 0, w, h - 8}, radius, Gradient::Linear({0, 0}, {0, h}, Palette::UiBlueLight, Palette::UiBlue));
    p.FillRoundedRect({radius * 0.5f, 6, w - radius, 34}, 17, WithAlpha(Palette::UiWhite, 0.28f));
    return UiSprite(image, {radius + 6, radius + 8, radius + 6, radius + 6});
}

// A sunken rounded track: darker at the top edge, a faint light rim along the bottom.
SpritePtr Track(float w, float h, Color base) {
    // Three layers, each covering most of the one before: what stays visible is 2 px of light rim
    // at the bottom and 3 px of dark edge at the top. The ends are half circles, so the side
    // borders take radius + 2, and top and bottom leave 4 rows between them.
    const float radius = h / 2;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    p.FillRoundedRect({0, 0, w, h}, radius, WithAlpha(Palette::UiWhite, 0.35f));
    p.FillRoundedRect({0, 0, w, h - 2}, radius, Shade(base, 0.6f));
    p.FillRoundedRect({0, 3, w, h - 5}, radius - 1, Gradient::Linear({0, 3}, {0, h}, Shade(base, 0.85f), base));
    return UiSprite(image, {radius + 2, h / 2 - 2, radius + 2, h / 2 - 2});
}

// A raised pill that fills a track.
SpritePtr Fill(float w, float h, Hue hue) {
    const float radius = h / 2;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    // Painted at full height and then covered by a face 4 px shorter, which leaves the lip.
    p.FillRoundedRect({0, 0, w, h}, radius, hue.dark);
    p.FillRoundedRect({0, 0, w, h - 4}, radius, Gradient::Linear({0, 0}, {0, h}, hue.light, hue.base));
    p.FillRoundedRect({radius * 0.6f, h * 0.12f, w - radius * 1.2f, h * 0.26f}, h * 0.13f, WithAlpha(Palette::UiWhite, 0.4f));
    return UiSprite(image, {radius + 2, h / 2 - 2, radius + 2, h / 2 - 2});
}

// A white disc with a shadow, optionally a coloured dot in its middle.
SpritePtr Knob(float size, Color dot, bool withDot) {
    // The extra 6 px of height hold the lip and shadow below the disc. The disc's centre is
    // therefore 3 px above the image's centre, which matters when placing the knob on a track.
    auto image = NewCanvas(static_cast<int>(size), static_cast<int>(size + 6));
    Painter p(*image);
    const float r = size / 2 - 3;
    const engine::Vec2 c{size / 2, size / 2};
    p.FillCircle({c.x, c.y + 5}, r + 1, WithAlpha(Palette::UiShadow, 0.35f));
    p.FillCircle({c.x, c.y + 3}, r, Palette::UiGrey);
    p.FillCircle(c, r, Gradient::Linear({0, c.y - r}, {0, c.y + r}, Palette::UiWhite, Palette::UiPaper));
    if (withDot) {
        // The slightly larger, darker disc outlines the dot, a little more at the bottom because
        // the dot sits 1 px higher.
        p.FillCircle(c, r * 0.42f, Shade(dot, 0.8f));
        p.FillCircle({c.x, c.y - 1}, r * 0.36f, dot);
    }
    return UiSprite(image);
}

SpritePtr InputField() {
    const float size = 104, radius = 26;
    auto image = NewCanvas(static_cast<int>(size), static_cast<int>(size));
    Painter p(*image);
    p.FillRoundedRect({0, 0, size, size}, radius, Palette::UiGrey);
    // Inset by 3 px with a radius smaller by 3, so the grey frame has the same width round the
    // corners.
    p.FillRoundedRect({3, 3, size - 6, size - 6}, radius - 3, Palette::UiWhite);
    // Inner shadow along the top: the box is sunken.
    p.FillRect({radius * 0.6f, 4, size - radius * 1.2f, 6}, Gradient::Linear({0, 4}, {0, 10}, WithAlpha(Palette::UiGreyDark, 0.35f), WithAlpha(Palette::UiGreyDark, 0)));
    return UiSprite(image, {radius + 6, radius + 6, radius + 6, radius + 6});
}

SpritePtr ListItem() {
    const float w = 128, h = 124, radius = 28, lip = 6;
    auto image = NewCanvas(static_cast<int>(w), static_cast<int>(h));
    Painter p(*image);
    p.FillRoundedRect({0, lip, w, h - lip}, radius, WithAlpha(Palette::UiShadow, 0.35f));
    p.FillRoundedRect({0, lip - 2, w, h - lip}, radius, Palette::UiGrey);
    // The face ends at y = 116, the grey lip at 122 and the shadow at 124. The bottom border adds
    // the lip's 6 px to the corner so neither is stretched.
    p.FillRoundedRect({0, 0, w, h - lip - 2}, radius, Gradient::Linear({0, 0}, {0, h}, Palette::UiWhite, Palette::UiPaper));
    return UiSprite(image, {radius + 6, radius + lip + 6, radius + 6, radius + 6});
}

}  // namespace

// Sets the widget fields and leaves the rest of the kit alone. The four rectangular buttons share
// size and radius, hence also their borders, so a screen can swap colours without a change of
// layout.
void DrawWidgets(UiArt& art) {
    art.buttonPrimary = Button({Palette::UiGreenLight, Palette::UiGreen, Palette::UiGreenDark}, 136, 148, 42);
    art.buttonSecondary = Button({Palette::UiBlueLight, Palette::UiBlue, Palette::UiBlueDark}, 136, 148, 42);
    art.buttonDanger = Button({Palette::UiRedLight, Palette::UiRed, Palette::UiRedDark}, 136, 148, 42);
    art.buttonNeutral = Button({Palette::UiWhite, Palette::UiPaper, Palette::UiGreyDark}, 136, 148, 42);
    // The radius is half the width and the face is 126 px high as well, so the face is a full
    // circle.
    art.buttonRound = Button({Palette::UiBlueLight, Palette::UiBlue, Palette::UiBlueDark}, 126, 140, 63);
    art.panel = Panel();
    art.dim = Dim();
    art.popupPill = PopupPill();
    art.tabBar = TabBar();
    art.tabHighlight = TabHighlight();
    art.progressFrame = Track(112, 56, Palette::UiTrack);
    art.progressFill = Fill(88, 40, {Palette::UiGreenLight, Palette::UiGreen, Palette::UiGreenDark});
    art.toggleOn = Fill(132, 72, {Palette::UiGreenLight, Palette::UiGreen, Palette::UiGreenDark});
    // Same size as toggleOn, and Track and Fill compute the same borders, so the two can replace
    // each other. The 64 px knob image leaves 4 px above and below its width in the 72 px track.
    art.toggleOff = Track(132, 72, Palette::UiGreyDark);
    art.toggleKnob = Knob(64, Palette::UiGreen, false);
    art.sliderTrack = Track(72, 30, Palette::UiTrack);
    // Drawn in greys and tinted by the image that shows it, so each side's bar takes its own colour
    // (a blue fill tinted red came out a murky purple).
    art.sliderFill = Fill(72, 30, {Palette::UiWhite, Art::Rgb(222, 226, 232), Art::Rgb(150, 156, 168)});
    // Twice as wide as nothing else here needs: at 76 px it is far larger than the 30 px track, so
    // it covers the point where fill and track meet.
    art.sliderHandle = Knob(76, Palette::UiBlue, true);
    art.inputField = InputField();
    art.listItem = ListItem();
}

}  // namespace Tessil::Art
