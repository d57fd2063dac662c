/*
 * Follows the alpha of the scene's black fade image: nearly opaque first, partly clear midway, its
 * object inactive once the fade is over, then opaque again at once when FadeIn is called by hand.
 */
#include <gtest/gtest.h>

#include "engine/UI/UIImage.h"
#include "game/Match/GameFixture.h"
#include "Modules/ModuleEffects.h"

namespace Tessil::Testing {
namespace {

using FadeInTest = GameFixture;

TEST_F(FadeInTest, TheGameSceneFadesInFromBlackOverHalfASecond) {
    engine::UIImage* fade = scene.effects->imgFade;
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->gameObject().activeInHierarchy());
    EXPECT_GT(fade->color.a, 0.9f) << "black at the start";
    EXPECT_FLOAT_EQ(fade->color.r + fade->color.g + fade->color.b, 0);
    Wait(0.25);
    EXPECT_GT(fade->color.a, 0.05f);
    EXPECT_LT(fade->color.a, 0.95f) << "half way it lets the scene through partly";
    // 0.25 s and 0.3 s make 0.55 s, a little past the half second, so the check does not hinge on
    // one frame.
    Wait(0.3);
    EXPECT_FALSE(fade->gameObject().activeInHierarchy()) << "once clear it is no longer drawn";

    scene.effects->FadeIn();  // again, as when the scene starts again
    EXPECT_TRUE(fade->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(fade->color.a, 1);
}

}  // namespace
}  // namespace Tessil::Testing
