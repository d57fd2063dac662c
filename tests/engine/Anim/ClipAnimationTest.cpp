/*
 * Plays clips on a small tree of objects and compares positions, scales, rotations and alphas with
 * the pose the objects had at rest. The engine is stepped by hand at 60 frames a second, so a
 * frame count stands for an exact time: 15 frames are 0.25 s. Play looks up the bones by name,
 * applies the clip's first frame at once and later frames move it on, while OnComplete and OnLoop
 * report its progress into a list the tests read. Position and rotation keys are added to rest,
 * scale keys multiply it and alpha keys replace it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Anim/ClipAnimation.h"
#include "engine/Core/Engine.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Text.h"

namespace {

using engine::AnimChannel;
using engine::AnimClip;
using engine::AnimData;
using engine::AnimTrack;
using engine::ClipAnimation;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;

// Takes its arguments by value and moves them on, so the tests can write tracks as short literals.
AnimTrack Track(std::string bone, AnimChannel channel, std::vector<engine::AnimKey> keys) {
    return AnimTrack{std::move(bone), channel, std::move(keys)};
}

// A creature: a root with the animation, a body under it and a lid under the body.
struct Creature : ::testing::Test {
    // The engine has to stay the first member: members are initialised in the order they are
    // declared, and the references below are made from it.
    std::unique_ptr<Engine> e = Engine::CreateManual();
    GameObject& root = e->CreateObject("Creature");
    GameObject& body = e->CreateObject("Body", &root);
    GameObject& lid = e->CreateObject("Lid", &body);
    engine::SpriteRenderer& lidSprite = lid.AddComponent<engine::SpriteRenderer>();
    // Set in SetUp, because the component is added only once the rest pose is in place.
    ClipAnimation* anim = nullptr;
    std::vector<std::string> notices;

    // Gives the objects a rest pose unlike the defaults, so that a value written as absolute shows
    // up as wrong. With body at y 2, a key of 1 must give 3, not 1.
    void SetUp() override {
        e->RunFrames(1);  // the engine's first frame has no length
        body.localPosition = {1, 2, 0};
        body.localScale = {2, 2, 1};
        body.localRotation = 10;
        lidSprite.color.a = 0.25f;
        auto data = std::make_shared<AnimData>();
        // hop lasts 0.5 s and keys three different kinds of channel, so one clip shows adding,
        // multiplying and setting. The key of 1.5 for scaleX falls at its middle, 0.25 s.
        data->clips.push_back(AnimClip{"hop", 0.5f, {
            Track("Body", AnimChannel::Y, {{0, 0, Ease::Linear}, {0.5f, 1}}),
            Track("Body", AnimChannel::ScaleX, {{0, 1}, {0.25f, 1.5f}, {0.5f, 1}}),
            Track("Lid", AnimChannel::Alpha, {{0, 1}}),
        }});
        data->clips.push_back(AnimClip{"spin", 1.0f, {
            Track("Body", AnimChannel::Rotation, {{0, 0}, {1, 360}}),
        }});
        // The empty bone name aims the track at the root itself. At 0.25 s this is the shortest
        // clip, done in 15 frames.
        data->clips.push_back(AnimClip{"self", 0.25f, {Track("", AnimChannel::X, {{0, 0}, {0.25f, 3}})}});
        anim = &root.AddComponent<ClipAnimation>();
        anim->data = data;
        anim->OnComplete.Subscribe([this](const std::string& clip) { notices.push_back("complete " + clip); });
        anim->OnLoop.Subscribe([this](const std::string& clip) { notices.push_back("loop " + clip); });
    }
};

TEST_F(Creature, PlayShowsTheFirstFrameAtOnceThenMovesRelativeToRest) {
    anim->Play("hop", false);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentClip(), "hop");
    // No frame has run since Play, so this pose was written by Play itself; hop's y key at time 0
    // is 0, which leaves body at rest.
    EXPECT_EQ(body.localPosition, (Vec3{1, 2, 0}));
    EXPECT_EQ(lidSprite.color.a, 1);  // alpha is set, not added
    e->RunFrames(15);                 // 0.25 s
    EXPECT_NEAR(body.localPosition.y, 2.5f, 1e-5);  // rest + 0.5
    EXPECT_NEAR(body.localScale.x, 3.0f, 1e-5);     // rest 2 x 1.5
    EXPECT_EQ(body.localScale.y, 2);                // not keyed
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-5);
}

TEST_F(Creature, ANonLoopingClipHoldsItsLastFrameAndCompletesOnce) {
    anim->Play("hop", false);
    // 29 frames are about 0.483 s, just short of hop's 0.5 s; the next frame reaches the end.
    e->RunFrames(29);
    EXPECT_TRUE(notices.empty());
    e->RunFrames(1);
    EXPECT_EQ(notices, (std::vector<std::string>{"complete hop"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(body.localPosition.y, 3);  // rest 2 + the last key's 1
    EXPECT_EQ(anim->normalizedTime(), 1);
    // Another second of frames must neither repeat the notice nor let go of the last pose.
    e->RunFrames(60);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(body.localPosition.y, 3);
}

TEST_F(Creature, ALoopingClipWrapsAndNoticesEachCycleWithoutCompleting) {
    anim->Play("spin", true);
    // spin lasts 1 s, so the wraps come at frames 60 and 120. The remaining 30 frames are half a
    // turn, 180 degrees on top of the rest rotation of 10.
    e->RunFrames(150);  // 2.5 cycles
    EXPECT_EQ(notices, (std::vector<std::string>{"loop spin", "loop spin"}));
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(body.localRotation, 10 + 180, 1e-3);
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4);
}

TEST_F(Creature, ALoopThatStartsLaterPlaysItsEntranceOnceThenRepeatsTheRest) {
    auto data = std::make_shared<AnimData>(*anim->data);
    // The last value, 0.5, is the loop start: the time from 0 to 0.5 is the entrance, and only 0.5
    // to 1 repeats.
    data->clips.push_back(AnimClip{"enter", 1.0f, {Track("Body", AnimChannel::X, {{0, -4}, {0.5f, 0}, {1, 2}})}, 0.5f});
    anim->data = data;
    anim->Play("enter", true);
    e->RunFrames(60);  // the entrance and the loop's first pass
    EXPECT_EQ(notices, (std::vector<std::string>{"loop enter"}));
    EXPECT_NEAR(body.localPosition.x, 1 + 0, 1e-3);  // back at the loop's start, not at the entrance's -4
    // 15 frames after the wrap the time is 0.5 + 0.25 = 0.75, half-way from the key of 0 to the
    // key of 2, hence an offset of 1.
    e->RunFrames(15);
    EXPECT_NEAR(body.localPosition.x, 1 + 1, 1e-3);
    EXPECT_NEAR(anim->time(), 0.75f, 1e-4);
    e->RunFrames(15);
    // The second pass covers only the looping half second, so its notice comes after 30 more
    // frames, not 60.
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_NEAR(body.localPosition.x, 1 + 0, 1e-3);
}

TEST_F(Creature, AlphaFadesAUiGroupOrGraphicWhereTheBoneHasNoSprite) {
    GameObject& panel = e->CreateObject("Panel", &root);
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    GameObject& label = e->CreateObject("Label", &root);
    auto& text = label.AddComponent<engine::Text>();
    // A rest alpha other than 1 tells a real return to rest apart from a plain reset to opaque.
    text.color.a = 0.8f;
    auto data = std::make_shared<AnimData>(*anim->data);
    data->clips.push_back(AnimClip{"fade", 0.5f, {Track("Panel", AnimChannel::Alpha, {{0, 0}, {0.5f, 1}}),
                                                  Track("Label", AnimChannel::Alpha, {{0, 0}, {0.5f, 1}})}});
    anim->data = data;
    anim->Play("fade", false);
    EXPECT_EQ(group.alpha, 0);
    EXPECT_EQ(text.color.a, 0);
    e->RunFrames(15);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4);
    anim->Stop();  // back to rest
    EXPECT_EQ(group.alpha, 1);
    EXPECT_FLOAT_EQ(text.color.a, 0.8f);
}

TEST_F(Creature, TimeScaleSetsTheSpeedAndPausesAtZero) {
    anim->timeScale = 2;
    anim->Play("hop", false);
    // 15 frames at double speed cover 0.5 s of clip time, which is all of hop.
    e->RunFrames(15);
    EXPECT_EQ(notices, (std::vector<std::string>{"complete hop"}));
    anim->timeScale = 0;
    anim->Play("spin", false);
    e->RunFrames(30);
    EXPECT_EQ(body.localRotation, 10);
    // At a scale of 0 the clip stands at its first frame but still counts as playing, so a raised
    // scale can carry it on.
    EXPECT_TRUE(anim->isPlaying());
}

// On a change of clip, the channels the old clip moved and the new one does not key return to
// rest. Channels that no clip has keyed are not written, so other code may set them freely.
TEST_F(Creature, ChannelsTheNextClipDoesNotKeyGoBackToRestOthersAreLeftAlone) {
    anim->Play("hop", false);
    e->RunFrames(10);
    anim->Play("spin", false);
    EXPECT_EQ(body.localPosition, (Vec3{1, 2, 0}));  // hop's channels back at rest
    EXPECT_EQ(body.localScale, (Vec3{2, 2, 1}));
    EXPECT_EQ(lidSprite.color.a, 0.25f);
    EXPECT_EQ(body.localRotation, 10);               // spin's first frame: rest + 0

    root.localPosition.y = 7;  // no clip keys the root's y: code owns it
    anim->Play("self", false);
    e->RunFrames(15);
    // x is the rest value 0 plus self's last key of 3, while the 7 set by hand in y survives.
    EXPECT_EQ(root.localPosition, (Vec3{3, 7, 0}));
    EXPECT_EQ(body.localRotation, 10);
}

TEST_F(Creature, StopAndUnknownClipsPutThePoseBackToRestSilently) {
    // Counts log messages, since an unknown clip must be quiet in the log as well as in the
    // notices.
    int logLines = 0;
    e->log().OnMessage.Subscribe([&](engine::LogLevel, std::string) { ++logLines; });
    anim->Play("hop", false);
    e->RunFrames(10);
    anim->Play("no such clip", true);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(body.localPosition, (Vec3{1, 2, 0}));
    EXPECT_EQ(lidSprite.color.a, 0.25f);
    // The clip set last is the unknown one, so the call without a name gives 0 and not hop's
    // length.
    EXPECT_EQ(anim->GetClipLength(), 0);
    EXPECT_EQ(anim->GetClipLength("no such clip"), 0);
    // Longer than the rest of hop would have taken: a clip that was cut off must not complete
    // later.
    e->RunFrames(60);
    EXPECT_TRUE(notices.empty());

    anim->Play("hop", false);
    EXPECT_FLOAT_EQ(anim->GetClipLength(), 0.5f);  // "" is the clip set last
    EXPECT_FLOAT_EQ(anim->GetClipLength("spin"), 1.0f);
    e->RunFrames(10);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(body.localScale, (Vec3{2, 2, 1}));
    e->RunFrames(60);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(logLines, 0);
}

TEST_F(Creature, ACompletionHandlerMayPlayTheNextClip) {
    // Plays from inside the notification. The component must not finish off the old clip after the
    // handlers return, or it would undo the state that this Play has just set.
    anim->OnComplete.Subscribe([this](const std::string& clip) {
        if (clip == "self") anim->Play("hop", false);
    });
    anim->Play("self", false);
    e->RunFrames(15);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentClip(), "hop");
    EXPECT_EQ(root.localPosition.x, 0);  // self's channel went back to rest for hop
    // hop starts from 0 when self ends, so exactly 30 more frames complete it.
    e->RunFrames(30);
    EXPECT_EQ(notices, (std::vector<std::string>{"complete self", "complete hop"}));
}

// If each Play took the present pose as rest, the offsets would pile up. After 7 frames hop has
// raised body by 7/60 / 0.5, about 0.23, and three rounds would leave it about 0.7 too high.
TEST_F(Creature, RestIsTakenOnceSoReplayingDoesNotDrift) {
    for (int i = 0; i < 3; ++i) {
        anim->Play("hop", false);
        e->RunFrames(7);  // stopped half-way each time
    }
    anim->Play("spin", false);
    EXPECT_EQ(body.localPosition, (Vec3{1, 2, 0}));
    EXPECT_EQ(body.localScale, (Vec3{2, 2, 1}));
}

TEST_F(Creature, ADestroyedBoneIsDroppedAndTheOthersGoOn) {
    anim->Play("hop", true);
    e->RunFrames(5);
    e->Destroy(&lid);
    // With the 5 frames before, 45 frames make 0.75 s, so hop wraps once, at 0.5 s, with one bone
    // missing.
    e->RunFrames(40);  // would write to the freed lid (ASan)
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(notices, (std::vector<std::string>{"loop hop"}));

    // A new object of the same name takes the bone's place with its own rest.
    GameObject& newLid = e->CreateObject("Lid", &body);
    auto& sprite = newLid.AddComponent<engine::SpriteRenderer>();
    sprite.color.a = 0.5f;
    // spin does not key the lid. Putting hop's channels back must not write the old lid's rest
    // alpha of 0.25 to the new object.
    anim->Play("spin", false);
    EXPECT_EQ(sprite.color.a, 0.5f);
    anim->Play("hop", false);
    EXPECT_EQ(sprite.color.a, 1);
    anim->Stop();
    EXPECT_EQ(sprite.color.a, 0.5f);
}

// Neither the lookup of bones nor the taking of rest may happen when the component is added, as
// there is nothing to find yet.
TEST(ClipAnimation, BonesMadeAfterTheComponentAreFoundWhenPlayed) {
    auto e = Engine::CreateManual();
    GameObject& root = e->CreateObject("root");
    auto& anim = root.AddComponent<ClipAnimation>();  // awake before its bones or data exist
    GameObject& arm = e->CreateObject("Arm", &root);
    arm.localScale = {3, 3, 1};
    auto data = std::make_shared<AnimData>();
    data->clips.push_back(AnimClip{"wave", 1, {Track("Arm", AnimChannel::ScaleY, {{0, 0.5f}})}});
    anim.data = data;
    anim.Play("wave", false);
    // Rest 3 times the key's 0.5, applied by Play with no frame run. The track's single key is
    // enough to give a value.
    EXPECT_EQ(arm.localScale, (Vec3{3, 1.5f, 1}));
    anim.Play("missing", false);
    EXPECT_EQ(arm.localScale, (Vec3{3, 3, 1}));
}

}  // namespace
