/*
 * Converts between logical screen pixels and world units. Screen size, eye position and zoom are
 * read at each call, so a moved camera or new orthographicSize counts at once.
 */
#include "engine/Render/Camera.h"

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/Window.h"

namespace engine {

float Camera::PixelsPerUnit() const {
    const Vec2 screen = LogicalScreenSize(engine());
    // A size of zero or less falls back to 1, so callers can divide by the result.
    return orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec2 size = LogicalScreenSize(engine());
    const Vec3 eye = gameObject().WorldPosition();
    const float ppu = PixelsPerUnit();
    // Screen y is flipped. At 540x960 and size 5 there are 96 pixels per unit, so screen y = 0 is
    // 480 / 96 = 5 units above the eye.
    return {eye.x + (screen.x - size.x / 2) / ppu, eye.y - (screen.y - size.y / 2) / ppu, eye.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 size = LogicalScreenSize(engine());
    const Vec3 eye = gameObject().WorldPosition();
    const float ppu = PixelsPerUnit();
    return {size.x / 2 + (world.x - eye.x) * ppu, size.y / 2 - (world.y - eye.y) * ppu};
}

Rect Camera::WorldRect() const {
    const Vec2 size = LogicalScreenSize(engine());
    const Vec3 eye = gameObject().WorldPosition();
    const float ppu = PixelsPerUnit();
    const float w = size.x / ppu, h = size.y / ppu;
    return {eye.x - w / 2, eye.y - h / 2, w, h};
}

bool Camera::InDepthRange(float worldZ) const {
    const float depth = worldZ - gameObject().WorldPosition().z;
    return depth >= nearClipPlane && depth <= farClipPlane;
}

Camera* Camera::Main(Engine& engine) {
    for (Camera* camera : engine.FindObjectsOfType<Camera>())
        if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

}  // namespace engine
