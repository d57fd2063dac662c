/*
 * Checks how tweens, pauses and callbacks placed on one timeline play together: their order,
 * nesting, looping, killing and the loss of a target. Each test builds a sequence on the fixture's
 * engine, steps the manual clock by whole frames, then compares object values or the list of noted
 * events with what the timeline predicts. Times turn into frames at 60 per second, so something
 * due at 0.75 s is expected in frame 45. The clock moves only through RunFrames, which makes those
 * frame numbers exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"
#include "engine/Tween/TweenManager.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

struct Sequences : ::testing::Test {
    // Declared before the object because members are initialised in order and the object is
    // created by this engine.
    std::unique_ptr<Engine> e = Engine::CreateManual();
    GameObject& object = e->CreateObject("object");
    std::vector<std::string> events;
    void SetUp() override { e->RunFrames(1); }  // the engine's first frame has no length

    // Notes the frame in which something happened: frames are 1/60 s, the first after SetUp is 1.
    uint64_t Frame() const { return e->time().frameCount - 1; }
    // The text is copied into the callback, but the frame is read when the callback runs, so an
    // entry such as "a@30" tells when it happened and its place in the list tells the order.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(Frame())); };
    }
};

TEST_F(Sequences, AppendJoinIntervalAndCallbackFollowTheTimeline) {
    GameObject& other = e->CreateObject("other");
    auto s = engine::Sequence(*e);
    s->Append(engine::DOLocalMoveX(object, 1, 0.5f)->OnComplete(Note("a")))   // 0.00 .. 0.50
        ->Join(engine::DOLocalMoveY(other, 1, 0.25f)->OnComplete(Note("b")))  // 0.00 .. 0.25
        ->AppendInterval(0.25f)                                               // 0.50 .. 0.75
        ->AppendCallback(Note("callback"))                                    // at 0.75
        ->Append(engine::DOScale(object, 2, 0.5f)->OnComplete(Note("c")))     // 0.75 .. 1.25
        ->Insert(0.1f, engine::DORotate(other, 30, 0.1f)->OnComplete(Note("inserted")))  // 0.10 .. 0.20
        ->OnComplete(Note("sequence"));
    // 0.5 + 0.25 + 0.5: the joined and inserted tweens lie within the first 0.5 s and add nothing.
    EXPECT_FLOAT_EQ(s->Duration(), 1.25f);
    e->RunFrames(100);
    // Ends at 0.2, 0.25, 0.5, 0.75 and 1.25 s fall in frames 12, 15, 30, 45 and 75. In frame 75
    // the last child reports before the sequence does. The 25 frames run beyond that would reveal
    // a repeated callback.
    EXPECT_EQ(events, (std::vector<std::string>{"inserted@12", "b@15", "a@30", "callback@45", "c@75", "sequence@75"}));
    EXPECT_EQ(object.localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(other.localRotation, 30);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(Sequences, EachTweenStartsFromWhereTheOneBeforeLeftTheValue) {
    object.localPosition.x = 0;
    auto s = engine::Sequence(*e);
    s->Append(engine::DOLocalMoveX(object, 10, 0.5f)->SetEase(Ease::Linear))
        ->Append(engine::DOLocalMoveX(object, 20, 0.5f)->SetEase(Ease::Linear));
    // 0.75 s is half-way through the second tween: 10 + (20 - 10) * 0.5 = 15. Had it taken its
    // start when it was made, x would be 0 + 20 * 0.5 = 10.
    e->RunFrames(45);
    EXPECT_NEAR(object.localPosition.x, 15, 1e-3);
    e->RunFrames(15);
    EXPECT_EQ(object.localPosition.x, 20);
}

TEST_F(Sequences, AFinishedTweenDoesNotOverrideALaterOneOnTheSameValue) {
    auto s = engine::Sequence(*e);
    s->Append(engine::DOLocalMoveX(object, 10, 1)->SetEase(Ease::Linear))
        ->Insert(0, engine::DOLocalMoveX(object, -5, 0.25f));  // over first, then the long one takes over
    // At 0.5 s the short tween has been over for 0.25 s. If it still wrote its end value after the
    // long one, x would be -5 instead of 5.
    e->RunFrames(30);
    EXPECT_NEAR(object.localPosition.x, 5, 1e-3);
}

TEST_F(Sequences, NestedDelayedAndKilledAsAWhole) {
    auto inner = engine::Sequence(*e);
    inner->Append(engine::DOScale(object, 3, 0.25f))->AppendCallback(Note("inner"));
    auto outer = engine::Sequence(*e);
    outer->AppendInterval(0.25f)->Append(inner)->SetDelay(0.25f)->OnComplete(Note("outer"));
    // The interval and the inner sequence make 0.25 + 0.25 s; the delay is not part of the
    // duration. It does shift the events, which come at 0.75 s, frame 45.
    EXPECT_FLOAT_EQ(outer->Duration(), 0.5f);
    e->RunFrames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"inner@45", "outer@45"}));
    EXPECT_EQ(object.localScale, (Vec3{3, 3, 3}));

    events.clear();
    auto killed = engine::Sequence(*e);
    killed->Append(engine::DOLocalMoveY(object, 4, 0.5f))->AppendCallback(Note("never"))->OnComplete(Note("never"));
    e->RunFrames(10);
    killed->Kill();
    e->RunFrames(60);
    EXPECT_TRUE(events.empty());
    EXPECT_NE(object.localPosition.y, 4);

    auto completed = engine::Sequence(*e);
    completed->Append(engine::DOLocalMoveY(object, 6, 0.5f))->AppendCallback(Note("callback"))->OnComplete(Note("done"));
    e->RunFrames(1);
    // Completing one frame in jumps over the rest of the timeline, yet the callback on the way
    // still runs, and before OnComplete. No frame passes in between, so both carry the current
    // frame number.
    completed->Kill(true);
    EXPECT_EQ(object.localPosition.y, 6);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@" + std::to_string(Frame()),
                                                "done@" + std::to_string(Frame())}));
}

TEST_F(Sequences, RestartLoopsReplayChildrenFromTheirStartAndRaiseCallbacksEachCycle) {
    object.localPosition.x = 0;
    int callbacks = 0, completions = 0;
    auto s = engine::Sequence(*e);
    s->AppendCallback([&] { ++callbacks; })
        ->Append(engine::DOLocalMoveX(object, 1, 0.5f)->SetEase(Ease::Linear))
        ->SetLoops(3)
        ->OnComplete([&] { ++completions; });
    // 0.75 s is one whole cycle of 0.5 s and 0.25 s of the next, so x is back at 0.5 and the
    // callback at time 0 has run twice.
    e->RunFrames(45);  // a quarter into the second cycle
    EXPECT_NEAR(object.localPosition.x, 0.5f, 1e-4);
    EXPECT_EQ(callbacks, 2);
    // Frame 105 is past the end at frame 90, so a fourth cycle would show in the count.
    e->RunFrames(60);
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(object.localPosition.x, 1);
}

TEST_F(Sequences, YoyoPlaysTheTimelineBackwards) {
    object.localPosition.x = 0;
    int callbacks = 0;
    auto s = engine::Sequence(*e);
    s->Append(engine::DOLocalMoveX(object, 1, 0.25f)->SetEase(Ease::Linear))
        ->AppendCallback([&] { ++callbacks; })
        ->Append(engine::DOLocalMoveX(object, 3, 0.25f)->SetEase(Ease::Linear))
        ->SetLoops(3, engine::LoopType::Yoyo);
    e->RunFrames(30);
    EXPECT_EQ(object.localPosition.x, 3);
    e->RunFrames(8);  // back through the second tween
    // The playhead has gone back from 0.5 s to about 0.367 s, which is 0.467 of the way through
    // the second tween: 1 + 2 * 0.467 = 1.933.
    EXPECT_NEAR(object.localPosition.x, 1 + 2 * (0.5 - 8.0 / 60 - 0.25) / 0.25, 1e-3);
    e->RunFrames(22);  // and the first
    EXPECT_NEAR(object.localPosition.x, 0, 1e-4);
    EXPECT_EQ(callbacks, 1);  // callbacks run forwards only
    e->RunFrames(30);
    EXPECT_EQ(object.localPosition.x, 3);
    EXPECT_EQ(callbacks, 2);
}

TEST_F(Sequences, AChildWhoseObjectIsDestroyedLeavesAGapAndTheSequenceGoesOn) {
    GameObject& doomed = e->CreateObject("doomed");
    auto s = engine::Sequence(*e);
    s->Append(engine::DOScale(doomed, 2, 0.5f))->Append(engine::DOScale(object, 3, 0.25f))->OnComplete(Note("done"));
    e->RunFrames(10);
    e->Destroy(&doomed);
    e->RunFrames(50);  // the first slot would write to the freed object (ASan)
    // Frame 45 is 0.5 + 0.25 s, so the dead child's slot keeps its full length and what follows is
    // not pulled forward.
    EXPECT_EQ(events, (std::vector<std::string>{"done@45"}));
    EXPECT_EQ(object.localScale, (Vec3{3, 3, 3}));
}

TEST_F(Sequences, RealTimeSequenceIgnoresTimeScaleAndItsChildrenFollowIt) {
    auto s = engine::Sequence(*e);
    // Real time is set on the sequence alone, after the child was added. The child must still
    // reach its end in 15 frames with game time stopped.
    s->Append(engine::DOLocalMoveX(object, 1, 0.25f))->SetRealTime();
    e->time().timeScale = 0;
    e->RunFrames(15);
    EXPECT_EQ(object.localPosition.x, 1);
    EXPECT_EQ(e->Get<engine::TweenManager>().ActiveCount(), 0u);
}

TEST_F(Sequences, ATweenGoesIntoOneSequenceOnly) {
    auto tween = engine::DOLocalMoveX(object, 1, 0.25f);
    auto first = engine::Sequence(*e);
    auto second = engine::Sequence(*e);
    std::vector<std::string> warnings;
    e->log().printToStderr = false;
    // Subscribed before the first Append, so the count of one also shows that the first Append
    // gave no warning. The refused tween adds no time to the second sequence.
    e->log().OnMessage.Subscribe([&](engine::LogLevel, std::string text) { warnings.push_back(text); });
    first->Append(tween);
    second->Append(tween);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FLOAT_EQ(second->Duration(), 0);
}

}  // namespace
