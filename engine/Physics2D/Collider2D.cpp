/*
 * Tests a world point against a shape by moving the point into local space, so the shapes need no
 * knowledge of rotation or scale. OverlapPoint converts the point and each shape answers through
 * ContainsLocal.
 */
#include "engine/Physics2D/Collider2D.h"

#include <cmath>

#include "engine/Core/GameObject.h"

namespace engine {

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    const Vec3 scale = gameObject().WorldScale();
    // A zero scale cannot be inverted, so this must precede WorldToLocal.
    if (scale.x == 0 || scale.y == 0) return false;
    return ContainsLocal(gameObject().WorldToLocal(worldPoint) - offset);
}

bool BoxCollider2D::ContainsLocal(Vec2 p) const {
    return std::abs(p.x) <= std::abs(size.x) / 2 && std::abs(p.y) <= std::abs(size.y) / 2;
}

bool CircleCollider2D::ContainsLocal(Vec2 p) const { return p.x * p.x + p.y * p.y <= radius * radius; }

bool PolygonCollider2D::ContainsLocal(Vec2 p) const {
    const size_t n = points.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = points[i], b = points[j];
        // A point on an edge counts as inside, so neighbouring cells share their border.
        const Vec2 ab = b - a, ap = p - a;
        const float cross = ab.x * ap.y - ab.y * ap.x;
        const float dot = ab.x * ap.x + ab.y * ap.y;
        const float length2 = ab.x * ab.x + ab.y * ab.y;
        // The cross product bounds the distance from the edge's line, and the dot product keeps
        // the point between both ends.
        if (std::abs(cross) <= 1e-6f * std::max(1.0f, length2) && dot >= 0 && dot <= length2) return true;
        // Horizontal edges fail the first test, which also prevents division by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace engine
