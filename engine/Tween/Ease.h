#pragma once
// Easing curves: Robert Penner's family of in / out / in-out shapes, each a
// map of linear progress t in 0..1 to eased progress. Every curve answers
// exactly 0 at t <= 0 and exactly 1 at t >= 1, so whatever is eased lands on
// its end value exactly; Back and Elastic overshoot in between.
//
// Names (EaseName / EaseFromName) are the enumerators' own ("OutBack"), for
// data files. Not here: custom curves (use a Tween's OnUpdate), Bezier curves.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Every member, in declaration order (for tests and tools).
inline constexpr Ease kAllEases[] = {
    Ease::Linear,
    Ease::InSine, Ease::OutSine, Ease::InOutSine,
    Ease::InQuad, Ease::OutQuad, Ease::InOutQuad,
    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
    Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
    Ease::InQuint, Ease::OutQuint, Ease::InOutQuint,
    Ease::InExpo, Ease::OutExpo, Ease::InOutExpo,
    Ease::InCirc, Ease::OutCirc, Ease::InOutCirc,
    Ease::InBack, Ease::OutBack, Ease::InOutBack,
    Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
    Ease::InBounce, Ease::OutBounce, Ease::InOutBounce,
};

float EaseValue(Ease ease, float t);

std::string_view EaseName(Ease ease);
// Matches the enumerator's name, ignoring ASCII case ("outBack", "OUTBACK").
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
