#pragma once
// Pixel arithmetic shared by the CPU drawing code (Painter, resampling).
// Images hold straight alpha; the maths blends in premultiplied floats and
// converts back, which is what "source over" means for straight colours.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

namespace engine::detail {

// byte -> 0..1
inline const std::array<float, 256>& UnitTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return table;
}

inline uint8_t ToByte(float unit) {
    return static_cast<uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A colour in premultiplied alpha, channels 0..1.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Premul ToPremul(Color c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {c.r * a, c.g * a, c.b * a, a};
}

inline Premul Scale(Premul p, float k) { return {p.r * k, p.g * k, p.b * k, p.a * k}; }

inline Premul LerpPremul(Premul p, Premul q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Writes a premultiplied colour as the pixel (no blending).
inline void Store(Pixel& d, Premul s) {
    if (s.a <= 0.0f) {
        d = {};
        return;
    }
    if (s.a >= 1.0f) {
        d = {ToByte(s.r), ToByte(s.g), ToByte(s.b), 255};
        return;
    }
    const float inv = 1.0f / s.a;
    d = {ToByte(s.r * inv), ToByte(s.g * inv), ToByte(s.b * inv), ToByte(s.a)};
}

// Source-over: s (premultiplied) over the straight-alpha pixel d.
inline void BlendOver(Pixel& d, Premul s) {
    if (s.a <= 0.0f) return;
    if (s.a >= 1.0f || d.a == 0) {
        Store(d, s);
        return;
    }
    const auto& unit = UnitTable();
    if (d.a == 255) {  // over an opaque pixel: no division
        const float keep = 1.0f - s.a;
        d.r = ToByte(s.r + unit[d.r] * keep);
        d.g = ToByte(s.g + unit[d.g] * keep);
        d.b = ToByte(s.b + unit[d.b] * keep);
        return;
    }
    const float da = unit[d.a], keep = da * (1.0f - s.a);
    const float oa = s.a + keep;
    const float inv = 1.0f / oa;
    d.r = ToByte((s.r + unit[d.r] * keep) * inv);
    d.g = ToByte((s.g + unit[d.g] * keep) * inv);
    d.b = ToByte((s.b + unit[d.b] * keep) * inv);
    d.a = ToByte(oa);
}

}  // namespace engine::detail
