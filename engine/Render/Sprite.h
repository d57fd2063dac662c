#pragma once
// A sprite: a region of an image with a pivot and a pixels-per-unit scale,
// so a 100-pixel-wide region is one world unit wide at the default scale.
#include <memory>

#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

namespace engine {

// Pixel widths of the edges that keep their size when a UI image is 9-sliced.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
};

struct Sprite {
    ImagePtr image;
    Rect region;                // in image pixels (x, y of its top-left corner); empty means the whole image
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};     // 0..1 within the region, (0, 0) at the bottom left
    SpriteBorder border;        // for UIImage::Type::Sliced; zero: no slicing

    Rect PixelRect() const {
        if (region.width > 0 && region.height > 0) return region;
        return image ? Rect{0, 0, static_cast<float>(image->width()), static_cast<float>(image->height())} : Rect{};
    }
    Vec2 WorldSize() const {
        const Rect r = PixelRect();
        return {r.width / pixelsPerUnit, r.height / pixelsPerUnit};
    }

    static std::shared_ptr<Sprite> FromImage(ImagePtr image, float pixelsPerUnit = 100) {
        auto s = std::make_shared<Sprite>();
        s->image = std::move(image);
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
