/*
 * Draws a string as one image made by Fonts, placed in the rect by its alignment. Sizes are
 * converted from canvas units to device pixels before rasterising and back for layout. Populate
 * picks the font size, renders the image, queues the outline copies and then the fill, and finally
 * aligns the fill to the pixel grid where that is possible.
 */
#include "engine/UI/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Platform/Window.h"

namespace engine {

namespace {

// Horizontal and vertical placement of the block in its rect: 0 left/bottom, 0.5 centre, 1 right/top.
Vec2 Placement(TextAlignment a) {
    // Relies on the enum running in rows of three, left to right from the top: value 5 is column
    // 2, row 1, so right and vertically centred.
    const int i = static_cast<int>(a);
    const float columns[3] = {0, 0.5f, 1};
    const float rows[3] = {1, 0.5f, 0};
    return {columns[i % 3], rows[i / 3]};
}

TextAlign LineAlign(TextAlignment a) {
    const int column = static_cast<int>(a) % 3;
    return column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
}

int PixelSize(int units, float scale) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * scale))); }

}  // namespace

Text::Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

// Text is rasterised in the canvas's device pixels: logical pixels times the display's density.
static float DevicePixelsPerUnit(const Engine& engine, const UIFrame& frame) { return frame.canvasScale * PixelDensity(engine); }

TextStyle Text::StyleAt(int pixelSize, float pixelsPerUnit, const UIFrame& frame) const {
    TextStyle style;
    style.size = pixelSize;
    style.bold = bold;
    // The image is rendered white and coloured by the quad's tint, so the outline and the fill can
    // share it.
    style.color = Color::White();
    style.align = LineAlign(alignment);
    // The small addition keeps a width such as 299.999 from dropping to 299. The minimum of 1
    // matters because 0 is what is passed when wrapping is off.
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(frame.rect.width * pixelsPerUnit + 0.01f))) : 0;
    return style;
}

int Text::FitSize(Fonts& fonts, float ppu, const UIFrame& frame) {
    if (!bestFit) return fontSize;
    if (fitText_ == text && fitFor_ == fontSize && fitWidth_ == frame.rect.width && fitHeight_ == frame.rect.height &&
        fitScale_ == ppu)
        return fitResult_;
    // Half a pixel of slack keeps rounding from rejecting text that just fills the rect.
    const float maxW = frame.rect.width * ppu + 0.5f, maxH = frame.rect.height * ppu + 0.5f;
    auto fits = [&](int units) {
        const Vec2 size = fonts.Measure(text, StyleAt(PixelSize(units, ppu), ppu, frame));
        return size.x <= maxW && size.y <= maxH;
    };
    // The largest size that fits, by bisection; the smallest allowed when none does.
    int lo = std::min(minFontSize, fontSize), hi = fontSize;
    if (fits(hi)) {
        lo = hi;
    } else {
        while (lo < hi) {
            // Rounding up is needed for the loop to end: with lo 23 and hi 24, rounding down would
            // try 23 for ever. From 10 to 40 with 23 the largest fit, it tries 25, 17, 21, 23 and
            // 24.
            const int mid = (lo + hi + 1) / 2;
            if (fits(mid)) lo = mid;
            else hi = mid - 1;
        }
    }
    fitText_ = text;
    fitFor_ = fontSize;
    fitWidth_ = frame.rect.width;
    fitHeight_ = frame.rect.height;
    fitScale_ = ppu;
    fitResult_ = lo;
    return lo;
}

Vec2 Text::PreferredSize() {
    const UIFrame frame = RectTransform::FrameOf(gameObject());
    const float ppu = DevicePixelsPerUnit(engine(), frame);
    // Measured at fontSize even with bestFit on, and wrapped at the rect's current width when wrap
    // is set.
    const Vec2 px = engine().Get<Fonts>().Measure(text, StyleAt(PixelSize(fontSize, ppu), ppu, frame));
    return {px.x / ppu, px.y / ppu};
}

void Text::Populate(DrawList& list, const UIFrame& frame, float groupAlpha) {
    if (text.empty() || frame.canvasScale <= 0) return;
    Fonts& fonts = engine().Get<Fonts>();
    const float density = PixelDensity(engine());
    const float ppu = frame.canvasScale * density;
    renderedFontSize_ = FitSize(fonts, ppu, frame);
    ImagePtr image = fonts.Render(text, StyleAt(PixelSize(renderedFontSize_, ppu), ppu, frame));
    if (!image || image->empty()) return;

    const Rect& r = frame.rect;
    const float w = static_cast<float>(image->width()) / ppu;
    const float h = static_cast<float>(image->height()) / ppu;
    const Vec2 place = Placement(alignment);
    // The spare room is shared out by the placement: an image 100 wide centred in a rect of 300
    // starts 100 from the left. An image larger than the rect makes the spare room negative and
    // sticks out by the same shares.
    const Rect local{r.x + (r.width - w) * place.x, r.y + (r.height - h) * place.y, w, h};
    const Color fill = DrawColor(groupAlpha);
    if (outlineWidth > 0 && outlineColor.a > 0) {
        Color halo = outlineColor;
        // Scaling by the fill's alpha fades the outline together with the text.
        halo.a *= fill.a;
        // k is d divided by the square root of 2, so the diagonal copies lie as far out as the
        // straight ones.
        const float d = outlineWidth, k = outlineWidth * 0.7071f;
        const Vec2 around[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        for (const Vec2 step : around) {
            const Rect moved{local.x + step.x + outlineOffset.x, local.y + step.y + outlineOffset.y, w, h};
            AddQuad(list, frame, moved, image, {}, halo);
        }
    }
    const size_t before = list.size();
    AddQuad(list, frame, local, image, {}, fill);
    // If no quad was added, the last one in the list is not this fill and must not be replaced.
    if (list.size() == before) return;

    // Shown at its own pixel size and not turned: snap to whole device pixels so glyphs stay crisp.
    DrawQuad q = list.quads().back();
    const float iw = static_cast<float>(image->width()) / density, ih = static_cast<float>(image->height()) / density;
    const bool upright = std::abs(q.corners[0].y - q.corners[1].y) < 1e-3f && std::abs(q.corners[0].x - q.corners[3].x) < 1e-3f;
    // Quads that are turned, flipped or shown at another size keep their corners, since moving
    // them to whole pixels would not line up the glyphs.
    if (upright && std::abs(q.corners[1].x - q.corners[0].x - iw) < 0.01f && std::abs(q.corners[3].y - q.corners[0].y - ih) < 0.01f) {
        // At density 2, x 10.3 is 20.6 device pixels, which rounds to 21 and gives 10.5.
        const float x = std::round(q.corners[0].x * density) / density, y = std::round(q.corners[0].y * density) / density;
        q.corners[0] = {x, y};
        q.corners[1] = {x + iw, y};
        q.corners[2] = {x + iw, y + ih};
        q.corners[3] = {x, y + ih};
        list.ReplaceLast(std::move(q));
    }
}

}  // namespace engine
