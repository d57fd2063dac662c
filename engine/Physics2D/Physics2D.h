#pragma once
// Hit tests against the scene's 2D colliders.
//
// Reach rule: only colliders that are enabled, on active objects, whose
// object's world z is not greater than maxZ take part (the game hides the
// board by moving it to z = 100, out of reach of a test with maxZ 99). Of
// those containing the point, the one nearest the camera wins: the smallest
// world z, and among equal z the last created (drawn last, so on top).
#include <limits>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Physics2D/Collider2D.h"

namespace engine {

class Engine;

namespace Physics2D {

constexpr float kNoDepthLimit = std::numeric_limits<float>::infinity();

Collider2D* OverlapPoint(Engine& engine, Vec2 worldPoint, float maxZ = kNoDepthLimit);
// Every collider that contains the point, within reach, the winner first.
std::vector<Collider2D*> OverlapPointAll(Engine& engine, Vec2 worldPoint, float maxZ = kNoDepthLimit);

}  // namespace Physics2D

}  // namespace engine
