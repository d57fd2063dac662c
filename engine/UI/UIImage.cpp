/*
 * Turns a sprite and a rect into quads: one untextured quad without a usable sprite, one stretched
 * quad for a plain sprite, up to nine for a sliced one. Populate chooses by sprite, type and
 * border, so a Sliced image with no border is drawn like a Simple one. UnitsPerPixel gives the
 * scale for both the natural size and the border widths.
 */
#include "engine/UI/UIImage.h"

#include <algorithm>

#include "engine/Core/GameObject.h"

namespace engine {

float UIImage::UnitsPerPixel() const {
    const float ppu = sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
    const float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1;
    return 100 / (ppu * multiplier);
}

void UIImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    const Rect px = sprite->PixelRect();
    const float k = UnitsPerPixel();
    // With both anchors on one point sizeDelta is the full size; otherwise it would be added to
    // the span between them.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {px.width * k, px.height * k};
}

void UIImage::Populate(DrawList& list, const UIFrame& frame, float groupAlpha) {
    const Color c = DrawColor(groupAlpha);
    Rect r = frame.rect;
    if (!sprite || !sprite->image || sprite->image->empty()) {
        AddQuad(list, frame, r, nullptr, {}, c);
        return;
    }
    const Rect px = sprite->PixelRect();
    const SpriteBorder& b = sprite->border;
    const bool sliced = type == Type::Sliced && (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
    if (!sliced) {
        if (preserveAspect && px.width > 0 && px.height > 0 && r.width > 0 && r.height > 0) {
            // The smaller ratio keeps both sides inside: a 100 x 50 sprite in a 200 x 200 rect
            // gets fit 2, is drawn 200 x 100 and starts 50 above the bottom.
            const float fit = std::min(r.width / px.width, r.height / px.height);
            const float w = px.width * fit, h = px.height * fit;
            r = {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
        }
        AddQuad(list, frame, r, sprite->image, px, c);
        return;
    }

    // Border widths in canvas units, shrunk together when the rect is narrower than both borders.
    const float k = UnitsPerPixel();
    float left = b.left * k, right = b.right * k, bottom = b.bottom * k, top = b.top * k;
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 10 in a rect 20 wide are scaled by 0.5 to 15 and 5, which leaves the
        // middle column no width.
        const float s = r.width / (left + right);
        left *= s;
        right *= s;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float s = r.height / (bottom + top);
        bottom *= s;
        top *= s;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};  // bottom to top
    const float sx[4] = {px.x, px.x + b.left, px.x + px.width - b.right, px.x + px.width};
    // Source rows run top down: the bottom slice is the region's last rows.
    const float srcTop[3] = {px.y + px.height - b.bottom, px.y + b.top, px.y};
    const float srcHeight[3] = {b.bottom, px.height - b.top - b.bottom, b.top};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            const Rect local{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            const Rect source{sx[i], srcTop[j], sx[i + 1] - sx[i], srcHeight[j]};
            // Skips pieces without area, such as the left column when only top and bottom borders
            // are set.
            if (local.width <= 0 || local.height <= 0 || source.width <= 0 || source.height <= 0) continue;
            AddQuad(list, frame, local, sprite->image, source, c);
        }
}

}  // namespace engine
