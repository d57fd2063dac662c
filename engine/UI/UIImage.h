#pragma once
// A UI image: a sprite stretched over its rect (Simple), or 9-sliced so the
// sprite's border keeps its size while the middle stretches (Sliced). With
// no sprite it fills its rect with `color` (panels, dimmers, hit areas).
//
// Sizes: one sprite pixel is 100 / (sprite.pixelsPerUnit * pixelsPerUnitMultiplier)
// canvas units, so a 100 px/unit sprite's pixels are canvas units and
// SetNativeSize gives a 200 px/unit sprite half its pixel size.
//
// Not yet: the filled (radial or bar) and tiled image types.
#include "engine/Render/Sprite.h"
#include "engine/UI/Graphic.h"

namespace engine {

class UIImage : public Graphic {
public:
    enum class Type { Simple, Sliced };

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;  // Simple: fit the sprite's aspect inside the rect, centred
    bool fillCenter = true;       // Sliced: draw the middle piece
    float pixelsPerUnitMultiplier = 1;

    // Canvas units per sprite pixel.
    float UnitsPerPixel() const;
    // Sizes the rect to the sprite's natural size in canvas units.
    void SetNativeSize();

    void Populate(DrawList& list, const UIFrame& frame, float groupAlpha) override;
};

}  // namespace engine
