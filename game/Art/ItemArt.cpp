/*
 * Joins the icons and the hats into one list that is built on first use, and can lay a hat over an
 * icon. The list holds drawing functions, so a picture is made when its `draw` is called, not when
 * the list is built.
 */
#include "Art/ItemArt.h"

#include <cmath>
#include <numbers>

#include "Art/ArtCanvas.h"
#include "Art/ItemArtParts.h"

namespace Tessil::Art {

namespace Items {

void Star(engine::Painter& p, engine::Vec2 c, float r, engine::Color color) {
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        points.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
    }
    p.FillPolygon(points, color);
}

}  // namespace Items

const std::vector<ItemPicture>& ItemPictures() {
    // Built once, on the first call; later calls return the same list, so references to its
    // entries stay good.
    static const std::vector<ItemPicture> pictures = [] {
        std::vector<ItemPicture> all = Items::Icons();
        for (ItemPicture& hat : Items::Hats()) all.push_back(std::move(hat));
        return all;
    }();
    return pictures;
}

engine::ImagePtr IconWithHat(const engine::Image& icon, const engine::Image* hat, float offsetX, float offsetY) {
    // Room above the icon for the tallest hat.
    const int size = icon.width();
    const float room = static_cast<float>(size) / 2;
    auto image = NewCanvas(size, size + size / 2);
    engine::Painter p(*image);
    const float w = static_cast<float>(size);
    p.DrawImage(icon, {0, room, w, static_cast<float>(icon.height()) * w / static_cast<float>(icon.width())});
    if (hat) {
        const float hatH = static_cast<float>(hat->height()) * w / static_cast<float>(hat->width());
        // Offsets count in icon widths, upwards. At width 256 a raise of 0.5 puts a square hat's
        // top exactly at 0; a higher one would be cut off.
        const float centreY = room + w / 2 - offsetY * w;
        p.DrawImage(*hat, {offsetX * w, centreY - hatH / 2, w, hatH});
    }
    return image;
}

}  // namespace Tessil::Art
