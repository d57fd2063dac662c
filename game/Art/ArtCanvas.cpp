/*
 * Computes point lists for Painter's polygon and polyline calls and combines whole images through
 * their alpha channels. Knockout edits the target's pixels in place, while Stamp and SoftShadow
 * paint with blending, so what is drawn later lies over what came before. Nothing is kept between
 * calls; the images passed in hold all the state.
 */
#include "Art/ArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace Tessil::Art {

using engine::Color;
using engine::Image;
using engine::Rect;
using engine::Vec2;

engine::ImagePtr NewCanvas(int width, int height) { return std::make_shared<Image>(width, height); }

Color Shade(Color c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    // Above 1 the excess is the share of the way to white: f = 1.45 moves each channel 45% closer,
    // and 2 or more gives plain white. Alpha is kept.
    const float t = std::min(1.0f, f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

std::vector<Vec2> Arc(Vec2 center, float rx, float ry, float a0, float a1, int steps) {
    std::vector<Vec2> points;
    // At least one step, because the loop divides by steps. Both ends are included, so the result
    // has steps + 1 points.
    steps = std::max(1, steps);
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back({center.x + rx * std::cos(a), center.y + ry * std::sin(a)});
    }
    return points;
}

std::vector<Vec2> RoundedPolygon(const std::vector<Vec2>& corners, float radius) {
    std::vector<Vec2> out;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        // Adding n before the subtraction keeps the unsigned index from wrapping below zero at i =
        // 0.
        const Vec2 prev = corners[(i + n - 1) % n], here = corners[i], next = corners[(i + 1) % n];
        const Vec2 toPrev = prev - here, toNext = next - here;
        const float lp = toPrev.Length(), ln = toNext.Length();
        // A corner lying on its neighbour is dropped: that side has no direction, and the
        // divisions below would be by zero.
        if (lp <= 0 || ln <= 0) continue;
        // Cut each corner back by at most a third of its shorter side, then bend through the corner.
        const float cut = std::min({radius, lp / 3, ln / 3});
        // With radius 10 and sides of 60 and 12, cut is min(10, 20, 4) = 4.
        const Vec2 a = here + toPrev * (cut / lp), b = here + toNext * (cut / ln);
        constexpr int kSteps = 5;
        for (int s = 0; s <= kSteps; ++s) {
            const float t = static_cast<float>(s) / kSteps;
            // Quadratic curve a -> here -> b.
            const Vec2 p = a * ((1 - t) * (1 - t)) + here * (2 * (1 - t) * t) + b * (t * t);
            out.push_back(p);
        }
    }
    return out;
}

void Knockout(Image& target, const Image& mask) {
    if (target.width() != mask.width() || target.height() != mask.height()) return;
    auto& dst = target.pixels();
    const auto& src = mask.pixels();
    for (size_t i = 0; i < dst.size(); ++i) {
        if (src[i].a == 0) continue;
        // Adding 127 rounds to nearest: alpha 200 under mask 128 gives (200 * 127 + 127) / 255 =
        // 100.
        dst[i].a = static_cast<uint8_t>((static_cast<int>(dst[i].a) * (255 - src[i].a) + 127) / 255);
    }
    target.MarkChanged();
}

void Stamp(Image& target, const Image& source, Vec2 offset, Color tint) {
    engine::Painter painter(target);
    const float w = static_cast<float>(source.width()), h = static_cast<float>(source.height());
    // DrawImage multiplies by the tint; a white copy takes the tint's colour exactly.
    Image white(source.width(), source.height());
    auto& dst = white.pixels();
    const auto& src = source.pixels();
    for (size_t i = 0; i < dst.size(); ++i) dst[i] = {255, 255, 255, src[i].a};
    painter.DrawImage(white, Rect{0, 0, w, h}, Rect{offset.x, offset.y, w, h}, tint);
}

void SoftShadow(engine::Painter& painter, Rect rect, float radius, float spread, Color color) {
    constexpr int kRings = 8;
    // Each ring adds a little opacity: the sum falls off smoothly away from the edge.
    const float stepAlpha = color.a / kRings;
    // The rings are full shapes that overlap, from the widest and faintest inwards. For alpha 0.4
    // the outermost adds 0.00875 and the innermost 0.07.
    for (int i = kRings; i >= 1; --i) {
        const float grow = spread * static_cast<float>(i) / kRings;
        const Rect r{rect.x - grow, rect.y - grow, rect.width + 2 * grow, rect.height + 2 * grow};
        painter.FillRoundedRect(r, radius + grow, WithAlpha(color, stepAlpha * 1.4f * (1.0f - static_cast<float>(i - 1) / kRings)));
    }
}

engine::SpritePtr UiSprite(engine::ImagePtr image, engine::SpriteBorder border) {
    auto sprite = engine::Sprite::FromImage(std::move(image), 100);
    sprite->border = border;
    return sprite;
}

}  // namespace Tessil::Art
