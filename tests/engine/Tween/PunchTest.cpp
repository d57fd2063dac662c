/*
 * Checks that punches and shakes swing a value about its start, stay within the given strength and
 * finish exactly where they began. Two tests put tweens on objects, step a manual clock and read
 * the transform after each frame; the other samples the bare curve without an engine. Frames last
 * 1/60 s, so the sampling loops stop one frame short of the end and a single further frame must
 * finish the tween.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Tween/Punch.h"
#include "engine/Tween/Tween.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

// An engine past its first frame, which has no length.
std::unique_ptr<Engine> Running() {
    auto e = Engine::CreateManual();
    e->RunFrames(1);
    return e;
}

TEST(Punch, SwingsTowardsThePunchPastTheStartByElasticityAndEndsExactlyAtTheStart) {
    struct Case {
        int vibrato;
        float elasticity;
    };
    const Case cases[] = {{1, 1}, {1, 0}, {3, 0.5f}, {10, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("vibrato " + std::to_string(c.vibrato) + " elasticity " + std::to_string(c.elasticity));
        auto e = Running();
        GameObject& o = e->CreateObject("o");
        o.localScale = {1, 2, 1};
        auto tween = engine::DOPunchScale(o, {0.5f, 0.5f, 0}, 0.5f, c.vibrato, c.elasticity);
        // Both start outside the range the test expects, so the first sample replaces them.
        float highest = -1, lowest = 10;
        // 0.5 s is 30 frames: these 29 sample the swing, and the 30th, below, must end it.
        for (int frame = 0; frame < 29; ++frame) {
            e->RunFrames(1);
            highest = std::max(highest, o.localScale.x);
            lowest = std::min(lowest, o.localScale.x);
            EXPECT_EQ(o.localScale.z, 1);  // no punch on z, no change
        }
        EXPECT_GT(highest, 1.4f);      // well towards start + punch
        EXPECT_LE(highest, 1.5f);      // never beyond it
        if (c.elasticity == 0) EXPECT_GE(lowest, 1.0f);
        else EXPECT_LT(lowest, 1.0f - 0.1f * c.elasticity);
        e->RunFrames(1);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_EQ(o.localScale, (Vec3{1, 2, 1}));  // exactly back
    }
}

TEST(Punch, CurveHasVibratoSwingsOutAndBack) {
    // Count the swings towards the punch: one turning point above zero per vibrato.
    for (int vibrato : {1, 2, 5}) {
        int peaks = 0;
        float previous = 0, beforePrevious = 0;
        for (int i = 1; i <= 1000; ++i) {
            const float v = engine::PunchCurve(static_cast<float>(i) / 1000, vibrato, 1);
            // The middle of three samples is a peak if it rose strictly and the next is no higher,
            // so a flat top counts once. Turning points below zero are left out.
            if (i > 1 && previous > beforePrevious && previous >= v && previous > 0) ++peaks;
            beforePrevious = previous;
            previous = v;
        }
        EXPECT_EQ(peaks, vibrato);
        EXPECT_EQ(engine::PunchCurve(1, vibrato, 1), 0.0f);
    }
}

TEST(Punch, PositionPunchAndShakeComeBackToWhereTheyStarted) {
    auto e = Running();
    GameObject& punched = e->CreateObject("punched");
    GameObject& shaken = e->CreateObject("shaken");
    punched.localPosition = shaken.localPosition = {1, 2, 3};
    engine::DOPunchPosition(punched, {0, 1, 0}, 0.3f, 4, 0.7f);
    engine::DOShakePosition(shaken, 0.3f, 0.5f, 8, 42);
    bool shook = false;
    for (int i = 0; i < 17; ++i) {
        e->RunFrames(1);
        // Stays set once a single frame has shown both x and y away from the start.
        shook |= shaken.localPosition.x != 1 && shaken.localPosition.y != 2;
        EXPECT_LE(std::abs(shaken.localPosition.x - 1), 0.5f);
        EXPECT_EQ(shaken.localPosition.z, 3);
    }
    EXPECT_TRUE(shook);
    e->RunFrames(1);
    EXPECT_EQ(punched.localPosition, (Vec3{1, 2, 3}));
    EXPECT_EQ(shaken.localPosition, (Vec3{1, 2, 3}));
}

}  // namespace
