/*
 * Finds the active colliders under a world point, lowest z first and, at equal z, the latest
 * created first. OverlapPointAll sorts every hit, while OverlapPoint keeps only the best one in a
 * single pass; both orderings must stay in step. A collider exactly at maxZ still counts.
 */
#include "engine/Physics2D/Physics2D.h"

#include <algorithm>

#include "engine/Core/Engine.h"

namespace engine::Physics2D {

std::vector<Collider2D*> OverlapPointAll(Engine& engine, Vec2 worldPoint, float maxZ) {
    struct Hit {
        Collider2D* collider;
        float z;
        size_t order;
    };
    std::vector<Hit> hits;
    const std::vector<Collider2D*> colliders = engine.FindObjectsOfType<Collider2D>();  // creation order
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        if (!c->IsActiveAndEnabled()) continue;
        const float z = c->gameObject().WorldPosition().z;
        if (z > maxZ || !c->OverlapPoint(worldPoint)) continue;
        hits.push_back({c, z, i});
    }
    // Hits created with z 2, 1, 1 come out as third, second, first.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.z != b.z) return a.z < b.z;
        return a.order > b.order;
    });
    std::vector<Collider2D*> result;
    result.reserve(hits.size());
    for (const Hit& h : hits) result.push_back(h.collider);
    return result;
}

Collider2D* OverlapPoint(Engine& engine, Vec2 worldPoint, float maxZ) {
    Collider2D* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : engine.FindObjectsOfType<Collider2D>()) {
        if (!c->IsActiveAndEnabled()) continue;
        const float z = c->gameObject().WorldPosition().z;
        // Equal z is let through so a later collider can replace best; the shape test comes last,
        // sparing colliders that could not win.
        if (z > maxZ || (best && z > bestZ) || !c->OverlapPoint(worldPoint)) continue;
        best = c;  // later in creation order wins a tie
        bestZ = z;
    }
    return best;
}

}  // namespace engine::Physics2D
