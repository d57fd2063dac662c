#pragma once
// The curves behind punches and shakes, as plain functions of progress t in
// 0..1, so they can be checked and drawn on their own.
//
// A punch is a row of swings of shrinking size, in `vibrato` pairs: out
// towards the punch (+1), back past the start (-elasticity), each pair
// smaller than the last, ending at 0. The first swing leaves quickly (the
// hit); the others turn smoothly at each end.
//
// Not here: random punches, per-axis vibrato (a shake covers the random kind).
#include <cstdint>

#include "engine/Core/Math.h"

namespace engine {

// The punch's share of its full size at t: 0 at t = 0 and exactly 0 at t >= 1.
float PunchCurve(float t, int vibrato, float elasticity);

// A shake's offset at t, within +-strength on x and y, fading to exactly (0, 0) at t >= 1.
Vec2 ShakeOffset(float t, Vec2 strength, int vibrato, uint32_t seed);

}  // namespace engine
