#pragma once
// Draws a sprite at its object's world transform. Among world sprites, a
// higher sortingOrder is drawn later (in front); equal orders draw the
// object with the larger z first (farther from the camera).
#include "engine/Core/Component.h"
#include "engine/Core/Math.h"
#include "engine/Render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpritePtr sprite;  // none draws nothing
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
