#pragma once
// Filtered image drawing on the CPU, shared by the Painter (art drawn at
// start-up) and the Renderer (pre-scaled copies for the software renderer).
//
// The filter is a tent whose width follows the scale: plain bilinear when
// enlarging, an area-like average when shrinking, so a 200 px/unit sprite
// drawn at 70 px/unit does not sparkle the way nearest or bilinear sampling
// does. Samples are weighted in premultiplied alpha, so transparent pixels
// never bleed their (meaningless) colour into an edge.
#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

namespace engine {

struct ImageDrawOptions {
    Color tint = Color::White();  // multiplies the source, alpha included
    bool flipX = false;
    bool flipY = false;
    // Replace the destination instead of blending over it (for filling a fresh image).
    bool replace = false;
};

// Draws `source` (a region of src in its pixel coordinates, y down; an empty
// rect means the whole image) into `dest` (dst pixel coordinates). A
// destination pixel only partly inside `dest` is partly covered.
void DrawImageFiltered(Image& dst, const Image& src, Rect source, Rect dest, const ImageDrawOptions& options = {});

// A new image of width x height holding `source` of src scaled, tinted and flipped.
Image ResampleImage(const Image& src, Rect source, int width, int height, const ImageDrawOptions& options = {});

}  // namespace engine
