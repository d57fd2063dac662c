/*
 * Shared parts of drawable UI elements: finding the rect and canvas, mixing the colour, and
 * turning a local rect into a screen quad.
 */
#include "engine/UI/Graphic.h"

#include "engine/Core/GameObject.h"
#include "engine/UI/Canvas.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

// Walks to the top without stopping, so the outermost canvas wins over nested ones.
Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

Color Graphic::DrawColor(float groupAlpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
}

bool Graphic::Raycast(Vec2 screenPoint, const UIFrame& frame) const { return FrameContains(frame, screenPoint); }

void Graphic::AddQuad(DrawList& list, const UIFrame& frame, Rect local, ImagePtr image, Rect source, Color color) {
    // Quads with no area or no opacity are left out of the draw list.
    if (local.width == 0 || local.height == 0 || color.a <= 0) return;
    DrawQuad q;
    q.image = std::move(image);
    q.source = source;
    q.color = color;
    // Corners run top left, top right, bottom right, bottom left, as local y points up.
    q.corners[0] = frame.toScreen.Apply({local.x, local.y + local.height});
    q.corners[1] = frame.toScreen.Apply({local.x + local.width, local.y + local.height});
    q.corners[2] = frame.toScreen.Apply({local.x + local.width, local.y});
    q.corners[3] = frame.toScreen.Apply({local.x, local.y});
    list.Add(std::move(q));
}

}  // namespace engine
