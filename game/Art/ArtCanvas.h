#pragma once
// Small drawing helpers shared by the user-interface art: fresh images,
// arcs as polylines, cut-outs, tinted copies and soft shadows. They sit on
// top of engine::Painter and keep its conventions (pixels, y down, straight
// alpha). Not here: anything a single sprite family needs on its own.
#include <vector>

#include "engine/Render/Painter.h"
#include "engine/Render/Sprite.h"

namespace Tessil::Art {

engine::ImagePtr NewCanvas(int width, int height);

constexpr engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
// Towards black (f < 1) or towards white (f > 1, by f - 1).
engine::Color Shade(engine::Color c, float f);

// Points on an ellipse from angle a0 to a1 (radians, 0 = +x, growing towards +y, i.e. clockwise on screen).
std::vector<engine::Vec2> Arc(engine::Vec2 center, float rx, float ry, float a0, float a1, int steps);
// A polygon with rounded corners approximated by short arcs, for soft glyphs.
std::vector<engine::Vec2> RoundedPolygon(const std::vector<engine::Vec2>& corners, float radius);

// Removes from `target` what `mask` covers (target alpha times 1 - mask alpha). Same size.
void Knockout(engine::Image& target, const engine::Image& mask);
// `source` blended over `target` shifted by `offset`, every pixel's colour replaced by `tint`
// (its alpha multiplied): drop shadows and outlines of a shape drawn once.
void Stamp(engine::Image& target, const engine::Image& source, engine::Vec2 offset, engine::Color tint);
// A blurred-looking shadow under a rounded rectangle: rings of falling opacity out to `spread`.
void SoftShadow(engine::Painter& painter, engine::Rect rect, float radius, float spread, engine::Color color);

// A UI sprite (100 px a unit: one pixel, one canvas unit) with its 9-slice border.
engine::SpritePtr UiSprite(engine::ImagePtr image, engine::SpriteBorder border = {});

}  // namespace Tessil::Art
