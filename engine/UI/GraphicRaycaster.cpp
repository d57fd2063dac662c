/*
 * Collects the graphics of one canvas that a screen point touches, by visiting them in drawing
 * order and reversing the result.
 */
#include "engine/UI/GraphicRaycaster.h"

#include <algorithm>

#include "engine/Core/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"

namespace engine {

// A canvas on the same object wins even when nested; otherwise the walk goes on to the outermost
// one above.
Canvas* GraphicRaycaster::canvas() const {
    if (Canvas* own = gameObject().GetComponent<Canvas>()) return own;
    Canvas* found = nullptr;
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

std::vector<Graphic*> GraphicRaycaster::RaycastAll(Vec2 screenPoint) const {
    std::vector<Graphic*> hits;
    if (!IsActiveAndEnabled()) return hits;
    const Canvas* target = canvas();
    // A disabled or inactive canvas gives no hits, even while the raycaster itself is enabled.
    if (!target || !target->IsActiveAndEnabled()) return hits;
    target->Visit([&](const GraphicVisit& v) {
        if (!v.graphic.raycastTarget || !v.blocksRaycasts) return;
        if (v.clip && !v.clip->Contains(screenPoint)) return;  // cut away by a scroll list's viewport
        if (v.graphic.Raycast(screenPoint, v.frame)) hits.push_back(&v.graphic);
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace engine
