#pragma once
// The UI hit test of one canvas; put it on the Canvas's object. A canvas
// without an enabled GraphicRaycaster takes no touches (like an overlay of
// decorations), exactly as in common UI systems.
//
// RaycastAll returns the raycast targets under a screen point, front-most
// first (the reverse of drawing order: later in the hierarchy is in front).
// What counts as a target is said in Graphic.h: enabled, raycastTarget, on
// an active object, not under a CanvasGroup with blocksRaycasts off, and
// the point inside its rect and inside every enclosing RectMask (a row
// scrolled out of its list's viewport cannot be touched); transparency does
// not matter.
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Math.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public Component {
public:
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;
    // The canvas it tests: the one on its object, else the root canvas above it.
    Canvas* canvas() const;
};

}  // namespace engine
