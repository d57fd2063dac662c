/*
 * Maps a uv rectangle to a pixel region of an image and queues one tinted quad for it, or a plain
 * quad without a texture.
 */
#include "engine/UI/RawImage.h"

#include <algorithm>

namespace engine {

Rect RawImage::SourcePixels() const {
    if (!texture || texture->empty()) return {};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Each edge is clamped separately: on a 200x100 image, {0.5, 0.5, 1, 0.5} gives u 0.5 to 1 and
    // so the pixels {100, 0, 100, 50}.
    const float u0 = std::clamp(uvRect.x, 0.0f, 1.0f), u1 = std::clamp(uvRect.x + uvRect.width, 0.0f, 1.0f);
    const float v0 = std::clamp(uvRect.y, 0.0f, 1.0f), v1 = std::clamp(uvRect.y + uvRect.height, 0.0f, 1.0f);
    if (u1 <= u0 || v1 <= v0) return {};
    // uv runs up from the bottom; image pixels run down from the top.
    return {u0 * w, (1 - v1) * h, (u1 - u0) * w, (v1 - v0) * h};
}

void RawImage::Populate(DrawList& list, const UIFrame& frame, float groupAlpha) {
    const Color c = DrawColor(groupAlpha);
    if (!texture) return AddQuad(list, frame, frame.rect, nullptr, {}, c);
    const Rect source = SourcePixels();
    if (source.width <= 0 || source.height <= 0) return;
    AddQuad(list, frame, frame.rect, texture, source, c);
}

}  // namespace engine
