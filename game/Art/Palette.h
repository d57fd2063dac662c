#pragma once
// The game's colours, in one place so the screens and the board agree.
#include "engine/Core/Math.h"

namespace Tessil::Art {

constexpr engine::Color Rgb(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

namespace Palette {
constexpr engine::Color Background = Rgb(24, 38, 64);
constexpr engine::Color BackgroundGlow = Rgb(44, 74, 112);
constexpr engine::Color Cell = Rgb(226, 236, 244);
constexpr engine::Color CellShade = Rgb(186, 204, 222);
constexpr engine::Color CopyTarget = Rgb(140, 226, 130);
constexpr engine::Color CopyShade = Rgb(92, 184, 96);
constexpr engine::Color JumpTarget = Rgb(255, 214, 102);
constexpr engine::Color JumpShade = Rgb(226, 170, 52);
constexpr engine::Color Selected = Rgb(120, 206, 255);
constexpr engine::Color SelectedShade = Rgb(66, 150, 220);
constexpr engine::Color Brick = Rgb(132, 104, 92);
constexpr engine::Color BrickShade = Rgb(92, 70, 62);
constexpr engine::Color BrickLight = Rgb(170, 140, 124);
constexpr engine::Color Blue = Rgb(58, 141, 255);
constexpr engine::Color BlueDark = Rgb(30, 86, 190);
constexpr engine::Color BlueLight = Rgb(150, 200, 255);
constexpr engine::Color Red = Rgb(255, 77, 94);
constexpr engine::Color RedDark = Rgb(186, 34, 56);
constexpr engine::Color RedLight = Rgb(255, 170, 178);
constexpr engine::Color Eye = Rgb(255, 255, 255);
constexpr engine::Color Pupil = Rgb(26, 30, 44);
constexpr engine::Color Text = Rgb(240, 246, 255);

// The user interface: buttons and bars take the board's hues, a little deeper so white text reads on them.
constexpr engine::Color UiGreen = Rgb(88, 200, 92);
constexpr engine::Color UiGreenLight = Rgb(150, 232, 128);
constexpr engine::Color UiGreenDark = Rgb(46, 140, 62);
constexpr engine::Color UiBlue = Rgb(58, 141, 255);
constexpr engine::Color UiBlueLight = Rgb(124, 190, 255);
constexpr engine::Color UiBlueDark = Rgb(30, 86, 190);
constexpr engine::Color UiRed = Rgb(250, 82, 96);
constexpr engine::Color UiRedLight = Rgb(255, 146, 150);
constexpr engine::Color UiRedDark = Rgb(176, 36, 58);
constexpr engine::Color UiWhite = Rgb(255, 255, 255);
constexpr engine::Color UiPaper = Rgb(244, 248, 252);   // panel and list faces
constexpr engine::Color UiGrey = Rgb(204, 214, 226);
constexpr engine::Color UiGreyDark = Rgb(140, 154, 176);
constexpr engine::Color UiInk = Rgb(40, 52, 78);        // dark text and glyphs on light faces
constexpr engine::Color UiShadow = Rgb(8, 16, 34, 110);
constexpr engine::Color UiDim = Rgb(10, 18, 36, 170);   // behind dialogs
constexpr engine::Color UiGold = Rgb(255, 204, 64);
constexpr engine::Color UiGoldLight = Rgb(255, 236, 150);
constexpr engine::Color UiGoldDark = Rgb(206, 140, 28);
constexpr engine::Color UiTrack = Rgb(34, 50, 82);      // empty bars and tracks
}  // namespace Palette

}  // namespace Tessil::Art
