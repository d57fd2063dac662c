// The small shared helpers: clamped statistics, pop-in and pop-out tweens,
// one-shot focus actions and toggles mirrored into animation parameters.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Anim/AnimData.h"
#include "engine/Anim/Animator.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/Core/Engine.h"
#include "engine/Tween/TweenManager.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Toggle.h"
#include "Extensions.h"
#include "Utils/AnimatorToggle.h"
#include "Utils/FocusEventListener.h"

namespace Tessil::Testing {
namespace {

// The result is held between 0 and INT_MAX. INT_MAX + INT_MAX does not fit in an int, so the limit
// has to be applied without first overflowing in a plain int sum.
TEST(SharedHelpers, StatisticAddStaysWithinZeroAndTheLargestInt) {
    struct Case {
        int value, add, expected;
    };
    const Case cases[] = {
        {10, 8, 18}, {3, -8, 0}, {0, -7, 0}, {INT_MAX - 1, 5, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {5, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        CloudScript::StatisticValue rank{"rank", c.value};
        CloudScript::StatisticValue& same = Extensions::Add(rank, c.add);
        // The same object comes back, changed in place, not a copy.
        EXPECT_EQ(&same, &rank);
        EXPECT_EQ(rank.Value, c.expected) << c.value << " + " << c.add;
        EXPECT_EQ(rank.StatisticName, "rank");
    }
}

TEST(SharedHelpers, JumpInAndOutScaleTheRectangle) {
    auto e = engine::Engine::CreateManual();
    e->Get<engine::TweenManager>();
    auto& rect = e->CreateObject("panel").AddComponent<engine::RectTransform>();
    // Starts from nothing on x and y, as a hidden panel would, so the growth comes from the tween
    // alone.
    rect.gameObject().localScale = {0, 0, 1};
    Extensions::DOJumpIn(rect);
    // Eight frames at 60 a second are about 0.133 s, just past the midpoint at 0.125 s.
    e->RunFrames(8);  // past half of the quarter second the out-back ease has overshot
    EXPECT_GT(rect.gameObject().localScale.x, 1.0f);
    // 28 frames in all, about 0.47 s, are well past the end, so the scale must have settled at
    // exactly 1.
    e->RunFrames(20);
    EXPECT_FLOAT_EQ(rect.gameObject().localScale.x, 1);
    EXPECT_FLOAT_EQ(rect.gameObject().localScale.y, 1);
    Extensions::DOJumpOut(rect);
    e->RunFrames(3);  // the in-back ease first swells a little
    EXPECT_GT(rect.gameObject().localScale.x, 1.0f);
    e->RunFrames(25);
    EXPECT_FLOAT_EQ(rect.gameObject().localScale.x, 0);
}

// Actions wait in two separate lists, true for focus gained and false for focus lost. A change
// runs the matching list once and empties it.
TEST(SharedHelpers, FocusActionsRunOnceOnTheirChange) {
    auto e = engine::Engine::CreateManual();
    auto& listener = e->CreateObject("main").AddComponent<Utils::FocusEventListener>();
    e->RunFrames(1);
    std::vector<std::string> ran;
    listener.Add(true, [&] { ran.push_back("back 1"); });
    listener.Add(true, nullptr);  // skipped
    listener.Add(true, [&] {
        ran.push_back("back 2");
        // Adding to the list that is being run must neither disturb that run nor be lost; the new
        // action is held back for the next gain of focus.
        listener.Add(true, [&] { ran.push_back("queued meanwhile"); });
    });
    listener.Add(false, [&] { ran.push_back("left"); });

    e->OnFocusChanged.Raise(false);
    EXPECT_EQ(ran, (std::vector<std::string>{"left"}));
    e->OnFocusChanged.Raise(true);
    EXPECT_EQ(ran, (std::vector<std::string>{"left", "back 1", "back 2"}));
    e->OnFocusChanged.Raise(true);
    EXPECT_EQ(ran.back(), "queued meanwhile") << "added during a run, so it waits for the next change";
    e->OnFocusChanged.Raise(true);
    e->OnFocusChanged.Raise(false);
    // The four are left, back 1, back 2 and queued meanwhile; the last two changes found nothing
    // to run.
    EXPECT_EQ(ran.size(), 4u) << "one-shot";

    listener.Add(true, [&] { ran.push_back("cleared"); });
    listener.Add(false, [&] { ran.push_back("kept"); });
    // With an argument, one list is cleared and the other stays; without one, as further down, the
    // focus-lost list is emptied too.
    listener.Clear(true);
    e->OnFocusChanged.Raise(true);
    e->OnFocusChanged.Raise(false);
    EXPECT_EQ(ran.back(), "kept");
    listener.Add(false, [&] { ran.push_back("cleared too"); });
    listener.Clear();
    e->OnFocusChanged.Raise(false);
    EXPECT_EQ(ran.back(), "kept");
}

TEST(SharedHelpers, TogglesDriveTheirAnimatorsParameters) {
    auto e = engine::Engine::CreateManual();
    engine::GameObject& tab = e->CreateObject("tab");
    auto& clips = tab.AddComponent<engine::ClipAnimation>();
    clips.data = std::make_shared<engine::AnimData>(
        engine::AnimData{{engine::AnimClip{"selected", 0.2f, {}}, engine::AnimClip{"normal", 0.2f, {}}}});
    auto& animator = tab.AddComponent<engine::Animator>();
    animator.clips = &clips;
    // A row names a parameter, the clip for true and the clip for false.
    animator.states = {{"IsOn", "selected", "normal"}};
    // This animator has neither clips nor states, which shows that parameters can be set and read
    // without them.
    auto& second = e->CreateObject("badge").AddComponent<engine::Animator>();
    auto& on = e->CreateObject("on").AddComponent<engine::Toggle>();
    // Set silently and before the mirror exists, so no event will tell the mirror about it; it has
    // to read the toggle's value when it wakes.
    on.SetIsOnWithoutNotify(true);
    auto& off = e->CreateObject("off").AddComponent<engine::Toggle>();

    engine::GameObject& links = e->CreateObject("links");
    links.SetActive(false);  // wired before it wakes, as a scene sets it
    auto& mirror = links.AddComponent<Utils::AnimatorToggle>();
    // One toggle may drive several animators, and one animator may take parameters from several
    // toggles: the badge gets Shown from the first and Muted from the second.
    mirror.links = {{&on, {{&animator, "IsOn"}, {&second, "Shown"}}}, {&off, {{&second, "Muted"}}}};
    links.SetActive(true);

    EXPECT_TRUE(animator.GetBool("IsOn")) << "a toggle that is on shows it at once";
    EXPECT_EQ(clips.currentClip(), "selected");
    EXPECT_TRUE(second.GetBool("Shown"));
    EXPECT_FALSE(second.GetBool("Muted"));

    on.SetIsOn(false);
    EXPECT_FALSE(animator.GetBool("IsOn"));
    EXPECT_EQ(clips.currentClip(), "normal");
    EXPECT_FALSE(second.GetBool("Shown"));
    off.SetIsOn(true);
    EXPECT_TRUE(second.GetBool("Muted"));

    e->Destroy(&links);
    // The frame lets the destruction complete before the toggle changes again. IsOn then keeps its
    // earlier false, as nothing listens any more.
    e->RunFrames(1);
    on.SetIsOn(true);
    EXPECT_FALSE(animator.GetBool("IsOn")) << "gone with its component";
}

}  // namespace
}  // namespace Tessil::Testing
