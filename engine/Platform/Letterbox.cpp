/*
 * Turns frame and canvas sizes into a centred fit, with no state: the smaller axis ratio sets the
 * scale, so the other axis gets the border.
 */
#include "engine/Platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox FitCanvas(Vec2 frame, Vec2 canvas) {
    Letterbox box;
    if (canvas.x <= 0 || canvas.y <= 0 || frame.x <= 0 || frame.y <= 0) {
        // An empty size leaves scale at 1, which keeps ToCanvas from dividing by zero.
        box.view = {0, 0, std::max(0.0f, frame.x), std::max(0.0f, frame.y)};
        return box;
    }
    box.scale = std::min(frame.x / canvas.x, frame.y / canvas.y);
    const float w = canvas.x * box.scale, h = canvas.y * box.scale;
    box.view = {(frame.x - w) / 2, (frame.y - h) / 2, w, h};
    return box;
}

Vec2 CanvasForFrame(Vec2 frame, float widestAspect) {
    if (frame.x <= 0 || frame.y <= 0 || widestAspect <= 0 || frame.x <= frame.y * widestAspect) return frame;
    return {std::max(1.0f, std::round(frame.y * widestAspect)), frame.y};
}

}  // namespace engine
