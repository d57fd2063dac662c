/*
 * Loads scenes made of small build steps, either at once or spread over frames, and checks when
 * their objects wake and when the old scene goes. Probes write their lifecycle calls to one shared
 * list, so a test can compare the order across objects. A background load runs its steps frame by
 * frame, holds the new objects inactive and switches scenes only when permission is given and all
 * steps are done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Scenes.h"

namespace {

using engine::Engine;
using engine::GameObject;

struct Probe : engine::Component {
    std::vector<std::string>* calls = nullptr;
    std::string tag;
    // An object built outside a load wakes inside AddComponent, before calls is set.
    void Awake() override { if (calls) calls->push_back(tag + ".Awake"); }
    // Needs no null check: Start comes on a later frame, after MakeProbe has set calls.
    void Start() override { calls->push_back(tag + ".Start"); }
    void OnDestroy() override { calls->push_back(tag + ".OnDestroy"); }
};

struct ScenesFixture : ::testing::Test {
    std::vector<std::string> calls;  // outlives the engine: its teardown destroys probes
    std::unique_ptr<Engine> e = Engine::CreateManual();
    engine::Scenes& scenes = e->Get<engine::Scenes>();

    // The component is added before calls is set, so the Awake of an object built directly goes
    // unrecorded. During a background load waking is put off until activation, and by then the
    // Awake is recorded.
    GameObject& MakeProbe(const std::string& tag, GameObject* parent = nullptr) {
        GameObject& o = e->CreateObject(tag, parent);
        auto& probe = o.AddComponent<Probe>();
        probe.calls = &calls;
        probe.tag = tag;
        return o;
    }

    // "Next": three steps, one probe each, the last a child of the first; plus a root kept inactive.
    void RegisterNext() {
        // The steps capture the fixture, not the value of first: the first step sets it and the
        // third reads it when it runs, so the steps depend on their order.
        scenes.Register("Next", [this](engine::SceneSteps& steps) {
            steps.Add([this] { first = &MakeProbe("a"); });
            steps.Add([this] { MakeProbe("hidden").SetActive(false); });
            steps.Add([this] { MakeProbe("b", first); });
        });
    }
    GameObject* first = nullptr;
};

TEST_F(ScenesFixture, BackgroundLoadHoldsItsObjectsBackUntilActivated) {
    GameObject& old = MakeProbe("old");
    RegisterNext();
    // Lets the old probe start, then drops that record, so the list compared at the end holds only
    // what the load causes.
    e->RunFrames(1);
    calls.clear();

    auto load = scenes.LoadSceneAsync("Next");
    ASSERT_TRUE(load);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        // The three steps share the range up to 0.9, so each finished step adds 0.3.
        e->RunFrames(1);
        progress.push_back(load->progress());
    }
    // One step a frame up to 0.9, then it waits for permission.
    EXPECT_FLOAT_EQ(progress[0], 0.3f);
    EXPECT_FLOAT_EQ(progress[1], 0.6f);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_FLOAT_EQ(progress[4], 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(calls.empty()) << "nothing loaded wakes before activation";
    EXPECT_FALSE(first->activeInHierarchy());
    EXPECT_FALSE(old.IsDestroyed());

    std::string activated;
    scenes.OnSceneActivated.Subscribe([&](const std::string& name) { activated = name; });
    load->allowSceneActivation = true;
    e->RunFrames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(activated, "Next");
    EXPECT_EQ(scenes.activeScene(), "Next");
    EXPECT_EQ(e->FindObject("old"), nullptr) << "the scene it replaces goes";
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_FALSE(e->FindObject("hidden")->activeInHierarchy()) << "a root built inactive stays inactive";
    // All new objects wake before any of them starts, and the old scene is destroyed last. The
    // hidden probe leaves no entry because it never becomes active.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "b.Awake", "a.Start", "b.Start", "old.OnDestroy"}));
}

TEST_F(ScenesFixture, PermissionGivenEarlyStillWaitsForTheLastStep) {
    RegisterNext();
    auto load = scenes.LoadSceneAsync("Next");
    load->allowSceneActivation = true;
    // Three frames build the three steps; activation takes a fourth, even though permission was
    // there from the start.
    e->RunFrames(3);
    EXPECT_FALSE(load->isDone());
    e->RunFrames(1);
    EXPECT_TRUE(load->isDone());
}

TEST_F(ScenesFixture, LoadSceneBuildsAndReplacesAtOnce) {
    GameObject& old = MakeProbe("old");
    RegisterNext();
    ASSERT_TRUE(scenes.LoadScene("Next"));
    // No frame has run since the load, so old is marked as destroyed but can still be asked.
    EXPECT_TRUE(old.IsDestroyed());
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(scenes.activeScene(), "Next");
}

// An unknown name gives false or null, and a second background load gives null without disturbing
// the one in progress.
TEST_F(ScenesFixture, UnknownNamesAndASecondLoadAreRefused) {
    RegisterNext();
    EXPECT_FALSE(scenes.LoadScene("Missing"));
    EXPECT_EQ(scenes.LoadSceneAsync("Missing"), nullptr);
    auto load = scenes.LoadSceneAsync("Next");
    ASSERT_TRUE(load);
    EXPECT_EQ(scenes.LoadSceneAsync("Next"), nullptr) << "one background load at a time";
    EXPECT_TRUE(scenes.loading());
}

}  // namespace
