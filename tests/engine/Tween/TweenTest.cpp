/*
 * Checks single tweens from creation to their end: start value, delay, easing, loops, pausing,
 * killing, and what happens when their target goes away. Each test makes tweens on the fixture's
 * object or engine, advances the manual clock by whole frames, and compares values, callback
 * counts and the handle's state. A tween writes nothing until frames run, so code between creation
 * and RunFrames can still configure it or change the clock. Several tests run spare frames after
 * the expected end, to catch a tween that is still being driven or completes twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Tween/Tween.h"
#include "engine/Tween/TweenManager.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

// 60 frames of 1/60 s make one second on the manual clock. An engine's first frame has no
// length, so the fixture runs it first: frame numbers below count from 1 for the first real step.
struct Tweens : ::testing::Test {
    // Must come before the object, whose initialiser already uses it.
    std::unique_ptr<Engine> e = Engine::CreateManual();
    GameObject& object = e->CreateObject("object");
    void SetUp() override { e->RunFrames(1); }
};

TEST_F(Tweens, EveryEaseLandsExactlyOnTheEndValue) {
    // Values such as -7.1 and 1/3 have no exact float form, so computing start + (end - start)
    // could miss them by a rounding error and fail the exact comparison.
    const Vec3 end{0.3f, -7.1f, 1.0f / 3};
    for (Ease ease : engine::kAllEases) {
        SCOPED_TRACE(std::string(engine::EaseName(ease)));
        object.localPosition = {0.1f, 0.2f, 0.7f};
        auto tween = engine::DOLocalMove(object, end, 0.35f)->SetEase(ease);
        // 0.35 s is 21 frames; the rest are spare.
        e->RunFrames(30);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_EQ(object.localPosition, end);  // exactly, not nearly
    }
}

TEST_F(Tweens, StartsFromTheValueAtItsFirstFrameAfterTheDelay) {
    object.localPosition = {0, 0, 0};
    auto tween = engine::DOLocalMoveX(object, 10, 1)->SetEase(Ease::Linear)->SetDelay(0.5f);
    e->RunFrames(15);
    EXPECT_EQ(object.localPosition.x, 0);  // waiting out the delay touches nothing
    object.localPosition.x = 4;           // moved meanwhile: the tween starts from here
    // 15 frames finish the 0.5 s delay and 30 play half of the move: 4 + (10 - 4) * 0.5 = 7. A
    // start value taken at creation would give 5.
    e->RunFrames(15 + 30);
    EXPECT_NEAR(object.localPosition.x, 7, 1e-4);
    e->RunFrames(30);
    EXPECT_EQ(object.localPosition.x, 10);
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(Tweens, FirstMovesInTheFrameAfterItWasMadeAndEndsOnTheLastFrameOfItsDuration) {
    std::vector<uint64_t> updates;
    uint64_t completedAt = 0;
    // The getter is constant and the setter does nothing, because this test looks only at when the
    // callbacks run.
    auto tween = engine::DOValue(&object, [] { return 0.0f; }, [](float) {}, 1, 0.5f);
    const uint64_t madeIn = e->time().frameCount;
    tween->OnUpdate([&] { updates.push_back(e->time().frameCount - madeIn); });
    tween->OnComplete([&] { completedAt = e->time().frameCount - madeIn; });
    e->RunFrames(40);
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.front(), 1u);
    // 0.5 s is 30 updates, in frames 1 to 30, and completion comes in the same frame as the last
    // one. The ten frames after it must add nothing.
    EXPECT_EQ(updates.size(), 30u);
    EXPECT_EQ(completedAt, 30u);
}

TEST_F(Tweens, GameTimeStopsAtTimeScaleZeroRealTimeGoesOn) {
    GameObject& other = e->CreateObject("other");
    auto game = engine::DOLocalMoveX(object, 1, 0.5f);
    auto real = engine::DOLocalMoveX(other, 1, 0.5f)->SetRealTime();
    e->time().timeScale = 0;
    e->RunFrames(30);
    EXPECT_EQ(object.localPosition.x, 0);
    EXPECT_TRUE(game->IsPlaying());
    EXPECT_EQ(other.localPosition.x, 1);
    EXPECT_FALSE(real->IsActive());
    e->time().timeScale = 2;
    // At double speed 15 frames make 0.5 s of game time, the tween's whole length, so none was
    // used up while time stood still.
    e->RunFrames(15);
    EXPECT_EQ(object.localPosition.x, 1);
}

TEST_F(Tweens, OnCompleteRunsOnceAndKillNeverRunsIt) {
    int done = 0, killedDone = 0;
    auto tween = engine::DOScale(object, 2, 0.1f)->OnComplete([&] { ++done; });
    auto killed = engine::DORotate(object, 90, 0.1f)->OnComplete([&] { ++killedDone; });
    // Two of the six frames that 0.1 s takes, so the rotation is killed on its way.
    e->RunFrames(2);
    killed->Kill();
    e->RunFrames(30);
    tween->Kill(true);  // already finished: nothing more happens
    EXPECT_EQ(done, 1);
    EXPECT_EQ(killedDone, 0);
    EXPECT_NE(object.localRotation, 90);
    EXPECT_EQ(e->Get<engine::TweenManager>().ActiveCount(), 0u);
}

TEST_F(Tweens, KillWithCompleteJumpsToTheEndAndRunsOnCompleteOnce) {
    int done = 0;
    auto tween = engine::DOLocalMove(object, {3, 4, 5}, 10)->SetDelay(1)->OnComplete([&] { ++done; });
    e->RunFrames(3);  // still in its delay
    tween->Kill(true);
    EXPECT_EQ(object.localPosition, (Vec3{3, 4, 5}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween->IsActive());
    // The tween has left the manager's care, so further frames must not complete it again.
    e->RunFrames(5);
    EXPECT_EQ(done, 1);

    auto endless = engine::DOScale(object, 3, 1)->SetLoops(-1, engine::LoopType::Yoyo)->OnComplete([&] { ++done; });
    e->RunFrames(70);  // in its way back
    // An endless tween has no last cycle to jump to, so completing it takes the end value, 3, and
    // not the start value it was returning to. The shared counter goes from 1 to 2.
    endless->Complete();
    EXPECT_EQ(object.localScale, (Vec3{3, 3, 3}));
    EXPECT_EQ(done, 2);
}

TEST_F(Tweens, LoopsRestartOrYoyoAndCountInTheDuration) {
    auto restart = engine::DOLocalMoveX(object, 1, 0.5f)->SetEase(Ease::Linear)->SetLoops(3);
    // Three cycles of 0.5 s; passing false gives the length of one cycle.
    EXPECT_FLOAT_EQ(restart->Duration(), 1.5f);
    EXPECT_FLOAT_EQ(restart->Duration(false), 0.5f);
    e->RunFrames(45);  // 0.75 s: half-way through the second cycle, which starts again from 0
    EXPECT_NEAR(object.localPosition.x, 0.5f, 1e-4);
    e->RunFrames(45);
    EXPECT_EQ(object.localPosition.x, 1);
    EXPECT_FALSE(restart->IsActive());

    GameObject& other = e->CreateObject("other");
    auto yoyo = engine::DOLocalMoveY(other, 2, 0.5f)->SetEase(Ease::Linear)->SetLoops(2, engine::LoopType::Yoyo);
    e->RunFrames(45);  // on the way back
    // 0.75 s is half-way through the return from 2 to 0.
    EXPECT_NEAR(other.localPosition.y, 1, 1e-4);
    e->RunFrames(15);
    EXPECT_EQ(other.localPosition.y, 0);  // an even number of yoyo cycles ends where it began
    EXPECT_FALSE(yoyo->IsActive());
    EXPECT_TRUE(std::isinf(engine::DOScale(other, 1, 1)->SetLoops(-1)->Duration()));
}

TEST_F(Tweens, PauseHoldsTheTweenWhereItIs) {
    auto tween = engine::DOLocalMoveX(object, 1, 0.5f)->SetEase(Ease::Linear);
    e->RunFrames(15);
    tween->Pause();
    EXPECT_TRUE(tween->IsActive());
    EXPECT_FALSE(tween->IsPlaying());
    // Four times the 15 frames the tween still needs, so it would have finished here if the pause
    // did not hold. After Play, exactly those 15 frames bring it to the end.
    e->RunFrames(60);
    EXPECT_NEAR(object.localPosition.x, 0.5f, 1e-4);
    tween->Play();
    e->RunFrames(15);
    EXPECT_EQ(object.localPosition.x, 1);
}

TEST_F(Tweens, DieWithTheirObjectWithoutCompleting) {
    GameObject& child = e->CreateObject("child", &object);
    int done = 0;
    auto onObject = engine::DOScale(object, 2, 1)->OnComplete([&] { ++done; });
    auto onChild = engine::DOLocalMoveY(child, 5, 1)->OnComplete([&] { ++done; });
    e->RunFrames(10);
    // Destroying the parent takes the child with it, so the tween on the child must end too.
    e->Destroy(&object);
    e->RunFrames(1);  // destruction happens at the end of this frame
    EXPECT_FALSE(onObject->IsActive());
    EXPECT_FALSE(onChild->IsActive());
    // Twice the tweens' length of 60 frames, so a completion that was merely late would be
    // counted.
    e->RunFrames(120);  // would touch freed objects if still driven (ASan)
    EXPECT_EQ(done, 0);
    EXPECT_EQ(e->Get<engine::TweenManager>().ActiveCount(), 0u);
}

TEST_F(Tweens, ACompletionThatDropsTheLastHandleAndStartsANewTweenIsSafe) {
    // The shape of a click effect: the handle is reset from its own callback, and the next starts.
    engine::TweenPtr slot = engine::DOPunchScale(object, {-0.1f, -0.1f, 0}, 0.2f, 1, 1);
    int chained = 0;
    slot->OnComplete([&] {
        // Drops the test's handle while that tween is still inside its own callback, so the tween
        // has to outlive the call by other means. The callback captures the handle by reference
        // and then stores the next tween in it.
        slot.reset();
        slot = engine::DOScale(object, 1.5f, 0.1f)->OnComplete([&] { ++chained; });
    });
    // The punch takes 12 frames and the chained scale 6, so both are over well within 30.
    e->RunFrames(30);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(object.localScale, (Vec3{1.5f, 1.5f, 1.5f}));
}

TEST_F(Tweens, SpriteColourAndFade) {
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    engine::DOColor(sprite, engine::Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.2f);
    e->RunFrames(12);
    EXPECT_EQ(sprite.color, (engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
    engine::DOFade(sprite, 0, 0.2f);
    // 0.2 s is 12 frames. Only alpha may change: red, green and blue must keep the values the
    // colour tween left.
    e->RunFrames(12);
    EXPECT_EQ(sprite.color, (engine::Color{0.2f, 0.4f, 0.6f, 0}));

    engine::DOFade(sprite, 1, 0.2f);
    e->RunFrames(2);
    // Two of the fade's 12 frames have run. As the object lives on, the tween has to follow the
    // life of the component itself.
    object.RemoveComponent(&sprite);  // the object stays, the faded sprite goes
    e->RunFrames(12);                 // would write to the freed sprite (ASan)
}

TEST_F(Tweens, EngineTweensRunWithoutATarget) {
    float value = 0;
    engine::Color color = engine::Color::Black();
    // The lambdas hold references to locals, which works because both tweens end within the 15
    // frames below. OutBack overshoots its target on the way, so reaching exactly 5 also shows
    // that it settles.
    engine::DOValue(*e, [&] { return value; }, [&](float v) { value = v; }, 5, 0.25f)->SetEase(Ease::OutBack);
    engine::DOColor(*e, [&] { return color; }, [&](engine::Color c) { color = c; }, engine::Color::White(), 0.25f);
    e->RunFrames(15);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(color, engine::Color::White());
}

}  // namespace
