/*
 * Checks the easing curves as plain functions from time to progress, and the lookup between curves
 * and their names. Rules that hold for every curve run over kAllEases, so a curve added there is
 * tested without further work. Single curves are then pinned at points that can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    for (Ease ease : engine::kAllEases) {
        SCOPED_TRACE(std::string(engine::EaseName(ease)));
        EXPECT_EQ(EaseValue(ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f);
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 2), 1.0f);
        // No jump right after the start or right before the end (a wrong branch would show one).
        EXPECT_NEAR(EaseValue(ease, 1e-6f), 0.0f, 0.01f);
        // Near 1 neighbouring floats are about 6e-8 apart, so this argument stays below 1 and
        // tests the curve, not the clamp.
        EXPECT_NEAR(EaseValue(ease, 1 - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Ease, KnownPointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the formulas. OutQuint at 0.5 is 1 - 0.5^5 = 31/32, InOutQuad at 0.25
    // is 2 * 0.25^2 = 0.125, and OutSine at 1/3 is sin(30°) = 0.5.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutQuint, 0.5f, 1 - 1.0f / 32},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3, 0.5f},
        {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutElastic, 0.075f, 1.0f},  // crosses the end value a quarter period in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, BackAndElasticOvershootTheRangeInBetween) {
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.7f), 1.0802, 1e-3);  // near the usual 10% peak
    EXPECT_LT(EaseValue(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(EaseValue(Ease::InOutBack, 0.9f), 1.0f);
    // The curve crosses 1 at 0.075, a quarter period in. Another quarter period later it is at a
    // crest, well above 1.
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.15f), 1.0f);
}

TEST(Ease, NamesRoundTripAndIgnoreCase) {
    for (Ease ease : engine::kAllEases) EXPECT_EQ(engine::EaseFromName(engine::EaseName(ease)), ease);
    EXPECT_EQ(engine::EaseFromName("outback"), Ease::OutBack);
    EXPECT_EQ(engine::EaseFromName("INOUTSINE"), Ease::InOutSine);
    // One letter too many gives no result, so the whole name has to match and not just its
    // beginning.
    EXPECT_FALSE(engine::EaseFromName("OutBackk"));
    EXPECT_FALSE(engine::EaseFromName(""));
}

}  // namespace
