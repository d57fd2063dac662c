#pragma once
// The orthographic camera that draws the world. The camera looks down the z
// axis from its object's world x/y; it shows `orthographicSize` world units
// above and below its centre, and as much to the sides as the screen's
// aspect gives. It does not rotate or zoom with its object's rotation or
// scale: tween orthographicSize to zoom.
//
// Only what lies between the near and the far clip plane is drawn: a world
// point is visible when its z minus the camera's z is in
// [nearClipPlane, farClipPlane]. Moving an object beyond the far plane is how
// a scene puts it away without deactivating it.
//
// Screen points are logical pixels of the game's canvas ((0, 0) top left, y
// down), the same ones Input reports; world y points up.
#include "engine/Core/Component.h"
#include "engine/Core/Math.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the visible world height
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    float nearClipPlane = 0;     // depth in front of the camera where drawing starts
    float farClipPlane = 1000;   // depth beyond which nothing is drawn

    // Whether a world z lies between the clip planes.
    bool InDepthRange(float worldZ) const;

    // The point under a screen position; z is the camera's own world z.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    // Where a world point lands on the screen (its z plays no part).
    Vec2 WorldToScreenPoint(Vec3 world) const;

    // Screen pixels per world unit at the current size.
    float PixelsPerUnit() const;
    // The visible world rectangle: x, y of its bottom-left corner, width, height.
    Rect WorldRect() const;

    // The first active and enabled camera, in creation order; null when none.
    static Camera* Main(Engine& engine);
};

}  // namespace engine
