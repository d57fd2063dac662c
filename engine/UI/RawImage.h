#pragma once
// A UI graphic that shows an Image directly, without a Sprite: camera or
// screenshot previews, avatars downloaded at run time, generated pictures.
// uvRect picks the part shown, as fractions of the image with (0, 0) at its
// bottom left and y up, so {0, 0, 1, 1} is the whole image and
// {0, 0.5, 0.5, 0.5} its top-left quarter. The part is stretched over the
// rect and tinted by `color`; with no texture the rect is filled with `color`.
//
// What it deliberately does not do: tiling or wrapping (a uvRect reaching
// outside 0..1 is cut to the image), mirroring by a negative uvRect size.
#include "engine/Render/Image.h"
#include "engine/UI/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    ImagePtr texture;
    Rect uvRect{0, 0, 1, 1};

    // The region of the texture drawn, in its pixels (y down); empty when nothing of it is.
    Rect SourcePixels() const;

    void Populate(DrawList& list, const UIFrame& frame, float groupAlpha) override;
};

}  // namespace engine
