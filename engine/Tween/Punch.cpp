#include "engine/Tween/Punch.h"

#include <algorithm>
#include <cmath>

#include "engine/Tween/Ease.h"

namespace engine {

namespace {

// Splits t into `segments` equal parts: which one, and how far into it.
struct Segment {
    int index;
    float progress;
};
Segment SegmentAt(float t, int segments) {
    const float scaled = t * static_cast<float>(segments);
    const int index = std::min(segments - 1, static_cast<int>(scaled));
    return {index, scaled - static_cast<float>(index)};
}

// A small integer hash, so a shake's jolts depend only on the seed and their number.
float UnitNoise(uint32_t seed, uint32_t n) {
    uint32_t x = seed * 0x9E3779B1u + n * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f;  // -1..1
}

}  // namespace

float PunchCurve(float t, int vibrato, float elasticity) {
    if (!(t > 0) || t >= 1) return 0;
    vibrato = std::max(1, vibrato);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    const int swings = 2 * vibrato;  // out and back, vibrato times
    // The k-th turning point (k = 1..swings); 0 at both ends.
    const auto turn = [&](int k) -> float {
        if (k <= 0 || k > swings) return 0;
        const int i = k - 1;
        const float size = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
        return i % 2 == 0 ? size : -elasticity * size;
    };
    const Segment s = SegmentAt(t, swings + 1);
    const Ease shape = s.index == 0 ? Ease::OutQuad : Ease::InOutSine;
    return Lerp(turn(s.index), turn(s.index + 1), EaseValue(shape, s.progress));
}

Vec2 ShakeOffset(float t, Vec2 strength, int vibrato, uint32_t seed) {
    if (!(t > 0) || t >= 1) return {};
    vibrato = std::max(1, vibrato);
    const auto jolt = [&](int k) -> Vec2 {
        if (k <= 0 || k > vibrato) return {};
        const float fade = 1.0f - static_cast<float>(k - 1) / static_cast<float>(vibrato);
        const auto n = static_cast<uint32_t>(k);
        return {strength.x * fade * UnitNoise(seed, 2 * n), strength.y * fade * UnitNoise(seed, 2 * n + 1)};
    };
    const Segment s = SegmentAt(t, vibrato + 1);
    const float u = EaseValue(Ease::InOutSine, s.progress);
    const Vec2 a = jolt(s.index), b = jolt(s.index + 1);
    return {Lerp(a.x, b.x, u), Lerp(a.y, b.y, u)};
}

}  // namespace engine
