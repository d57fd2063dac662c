/*
 * Turns linear progress into eased progress, and converts curves to and from their names.
 * EaseValue answers the ends itself and hands only progress strictly between 0 and 1 to Curve, so
 * the formulas need not cope with anything outside that range. The names sit in a table indexed by
 * the enumerator's value, which ties its order to the enum and to kAllEases.
 */
#include "engine/Tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // overshoot of about 10%
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot when each half is squeezed
constexpr float kElasticPeriod = 0.3f;

// Four parabolic arcs that meet at height 1. n is d squared, so the first arc reaches 1 at t =
// 1/d. The second has its low point of 0.75 at 1.5/d and is back at 1 at 2/d: n * (0.5/d)^2 =
// 0.25. Changing one constant alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // A quarter of a period, so the sine is -1 at t = 0 and the curve begins at -1 + 1 = 0.
    constexpr float shift = kElasticPeriod / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - shift) * (2 * kPi) / kElasticPeriod) + 1;
}

// The In curve is the Out curve turned half a circle, and InOut joins the two.
float MirrorIn(float (*out)(float), float t) { return 1 - out(1 - t); }
// Each half runs its curve at double speed and half height: t = 0.75 gives 0.5 + out(0.5) / 2.
// Both halves give 0.5 in the middle.
float JoinInOut(float (*in)(float), float (*out)(float), float t) {
    return t < 0.5f ? in(2 * t) / 2 : 0.5f + out(2 * t - 1) / 2;
}

float InBounce(float t) { return MirrorIn(OutBounce, t); }
float InElastic(float t) { return MirrorIn(OutElastic, t); }

float Power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float InPower(float t, int n) { return Power(t, n); }
float OutPower(float t, int n) { return 1 - Power(1 - t, n); }
// For n = 2, t = 0.25 gives 0.5^2 / 2 = 0.125 and t = 0.75 gives 1 - 0.5^2 / 2 = 0.875.
float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2 * t, n) / 2 : 1 - Power(2 - 2 * t, n) / 2;
}

float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
        case Ease::InQuad: return InPower(t, 2);
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // At t = 0 this would be 2^-10, about 0.001, instead of 0.
        case Ease::InExpo: return std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : 1 - std::pow(2.0f, 10 - 20 * t) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        // Negative while t is below kBack / (kBack + 1), about 0.63: the pull back before the
        // move.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2 * t;
                return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            }
            const float u = 2 * t - 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return OutElastic(t);
        case Ease::InOutElastic: return JoinInOut(InElastic, OutElastic, t);
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return JoinInOut(InBounce, OutBounce, t);
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear; EaseName falls
    // back the same way.
    return t;
}

// Must stay in the enum's order, since EaseName indexes it by value and EaseFromName pairs it with
// kAllEases by position.
constexpr std::string_view kNames[] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// Catches a missing or extra name, but not two that are swapped.
static_assert(std::size(kNames) == std::size(kAllEases));

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// The negated test for the start also sends NaN to 0.
float EaseValue(Ease ease, float t) {
    // The ends are answered here, not by the formulas, which miss them by a rounding or (Expo) by design.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t);
}

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    return index < std::size(kNames) ? kNames[index] : std::string_view("Linear");
}

// An unknown or empty name gives null, leaving the choice of a default to the caller.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (EqualsIgnoringCase(kNames[i], name)) return kAllEases[i];
    return std::nullopt;
}

}  // namespace engine
