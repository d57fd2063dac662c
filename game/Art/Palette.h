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
}  // namespace Palette

}  // namespace Tessil::Art
