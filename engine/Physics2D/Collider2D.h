#pragma once
// 2D shapes for hit tests at a point (no dynamics: nothing here moves or
// collides). A collider's shape is given in its object's local space and
// follows the object's world transform (position, rotation, scale through
// every parent), so a cell's hexagon scales with the board.
//
// An object whose world scale is zero on either axis has no area and is
// never hit (a piece that appears by scaling up from zero).
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    Vec2 offset;  // local-space shift of the shape

    // Whether the shape contains the world point (edges count as inside).
    bool OverlapPoint(Vec2 worldPoint) const;

protected:
    // p is in the object's local space, already shifted by -offset.
    virtual bool ContainsLocal(Vec2 p) const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

protected:
    bool ContainsLocal(Vec2 p) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

protected:
    bool ContainsLocal(Vec2 p) const override;
};

// Any simple polygon, convex or not, in either winding (even-odd rule).
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;

protected:
    bool ContainsLocal(Vec2 p) const override;
};

}  // namespace engine
