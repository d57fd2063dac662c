/*
 * Exercises the engine's frame loop through what hangs on it: routines, events, object lifecycle,
 * transforms and posted work. Each engine is created in manual mode and moves only when RunFrames
 * is called, so tests can count frames exactly. Routines are coroutines started on a host
 * component; they run at once to their first wait and are then resumed by later frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"

namespace {

using engine::Engine;
using engine::Routine;
namespace wait = engine::wait;

struct Host : engine::Component {
    std::vector<std::string>* calls = nullptr;
    // On an active object Awake runs inside AddComponent, before a test can set calls, so the
    // hooks must accept null.
    void Awake() override { if (calls) calls->push_back("Awake"); }
    void OnEnable() override { if (calls) calls->push_back("OnEnable"); }
    void Start() override { if (calls) calls->push_back("Start"); }
    void OnDisable() override { if (calls) calls->push_back("OnDisable"); }
    void OnDestroy() override { if (calls) calls->push_back("OnDestroy"); }
};

// The arguments are pointers kept in the coroutine while it is suspended, so what they point to
// has to outlive the routine.
Routine RecordAfter(std::vector<uint64_t>* frames, const engine::Time* time, double seconds, bool real) {
    if (real) co_await wait::RealSeconds(seconds);
    else co_await wait::Seconds(seconds);
    frames->push_back(time->frameCount);
}

TEST(Routines, GameSecondsFollowTimeScaleRealSecondsDoNot) {
    auto e = Engine::CreateManual();
    auto& host = e->CreateObject("host").AddComponent<Host>();
    e->RunFrames(1);  // frame 1
    std::vector<uint64_t> game, real;
    e->time().timeScale = 0.5;
    // Both waits begin on frame 1, so the real one ends on 1 + 15 = 16 and the game one on 1 + 30
    // = 31. Forty frames leave room for both.
    host.StartRoutine(RecordAfter(&game, &e->time(), 0.25, false));
    host.StartRoutine(RecordAfter(&real, &e->time(), 0.25, true));
    e->RunFrames(40);
    // 0.25 real seconds are 15 frames of 1/60 s; 0.25 game seconds at half speed are 30.
    EXPECT_EQ(real, std::vector<uint64_t>{16});
    EXPECT_EQ(game, std::vector<uint64_t>{31});
}

Routine Sequence(std::vector<std::string>* log, bool* flag) {
    log->push_back("start");
    co_await wait::NextFrame();
    log->push_back("next");
    co_await wait::Until([flag] { return *flag; });
    log->push_back("until");
    co_await wait::EndOfFrame();
    log->push_back("end");
}

TEST(Routines, StartRunsToFirstWaitAndEachWaitLastsAFrame) {
    auto e = Engine::CreateManual();
    auto& host = e->CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = true;  // already true: Until still waits for the next frame
    // StartRoutine itself runs the body as far as the first wait, so "start" is logged before any
    // frame.
    host.StartRoutine(Sequence(&log, &flag));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    e->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next"}));
    // Until is satisfied in this frame, and EndOfFrame then waits only for the end of the same
    // frame, so two entries appear together.
    e->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next", "until", "end"}));
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child");
    co_await wait::NextFrame();
    log->push_back("child done");
}

Routine Parent(std::vector<std::string>* log) {
    // Awaiting another routine runs it straight away and suspends the caller until it has
    // finished, including the child's own waits.
    co_await Child(log);
    log->push_back("parent after child");
}

TEST(Routines, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    auto e = Engine::CreateManual();
    auto& host = e->CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
    host.StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
    // The child's last part and the rest of the parent share one frame: returning to the caller
    // costs no extra frame.
    e->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent after child"}));
}

// Has no end of its own, so only a stop can finish it. The tick count is one for the start plus
// one for each frame it lived through.
Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await wait::NextFrame();
    }
}

TEST(Routines, StopWithHandleHostDeactivationAndDestruction) {
    auto e = Engine::CreateManual();
    auto& object = e->CreateObject("host");
    auto& host = object.AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    auto handle = host.StartRoutine(Forever(&a));
    host.StartRoutine(Forever(&b));
    e->RunFrames(2);
    // By the check below, the first routine has had its start and two frames, 3 ticks, and the
    // second its start and four frames, 5 ticks.
    host.StopRoutine(handle);
    e->RunFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // Deactivating the object ends the routines of its components; the second counter must stay at
    // 5.
    object.SetActive(false);
    e->RunFrames(2);
    EXPECT_EQ(b, 5);
    object.SetActive(true);
    host.StartRoutine(Forever(&c));
    // The object is destroyed before any frame runs, so the third counter keeps only the tick from
    // its start.
    e->Destroy(&object);
    e->RunFrames(3);
    EXPECT_EQ(c, 1);
    // Nothing may be left behind by any of the three ways to stop, even for routines without an
    // end.
    EXPECT_EQ(e->routines().Count(), 0u);
}

Routine StopsItself(Host* host, int* after) {
    // The stop comes from inside the running body, which therefore goes on to its next wait. It
    // must not be resumed from there, so after stays 0.
    host->StopAllRoutines();
    co_await wait::NextFrame();
    ++*after;
}

TEST(Routines, ARoutineThatStopsItsOwnHostEndsAtItsNextWait) {
    auto e = Engine::CreateManual();
    auto& host = e->CreateObject("host").AddComponent<Host>();
    int after = 0;
    host.StartRoutine(StopsItself(&host, &after));
    e->RunFrames(3);
    EXPECT_EQ(after, 0);
}

TEST(Events, RaisedInOrderAndSafeWhileHandlersChangeTheList) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    // Filled in after the first handler is subscribed, and captured by reference so that the
    // handler sees the real id when it runs.
    engine::SubscriptionId second = 0;
    event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Unsubscribe(second);                                        // removed: not called in this raise
        event.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });  // added: next raise
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    calls.clear();
    // This raise calls the late handler added by the first raise and adds another, which has to
    // wait for a third. That is why "late 2" appears once.
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(Events, AHandlerMayUnsubscribeItselfAndOwnersDropAllTheirs) {
    engine::Event<> event;
    engine::Lifetime owner;
    int calls = 0;
    engine::SubscriptionId self = 0;
    self = event.Subscribe([&] { ++calls; event.Unsubscribe(self); });
    event.Subscribe([&] { ++calls; }, owner);
    event.Subscribe([&] { ++calls; }, owner);
    event.Raise();
    // The first raise makes three calls, one of them from the handler that removes itself. With
    // the owner's two dropped here, the second raise adds none.
    event.UnsubscribeOwner(owner);
    event.Raise();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Scene, LifecycleOrderAndInactiveObjectsAreFound) {
    auto e = Engine::CreateManual();
    std::vector<std::string> calls;
    auto& parent = e->CreateObject("parent");
    // Made inactive before the child gets its component, so that waking is put off and calls can
    // be set in time to record it.
    parent.SetActive(false);
    auto& child = e->CreateObject("child", &parent);
    auto& host = child.AddComponent<Host>();
    host.calls = &calls;
    EXPECT_TRUE(calls.empty());  // Awake waits for the first activation
    EXPECT_EQ(e->FindObjectsOfType<Host>().size(), 1u);
    parent.SetActive(true);
    e->RunFrames(1);
    parent.SetActive(false);
    e->Destroy(&parent);
    // The object is inactive as well as destroyed here. Since inactive objects are still found
    // above, null can only come from the destruction.
    EXPECT_EQ(e->FindObjectOfType<Host>(), nullptr);  // gone from lookups at once
    e->RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}));
    EXPECT_TRUE(e->Roots().empty());
}

TEST(Scene, WorldTransformThroughParents) {
    auto e = Engine::CreateManual();
    auto& board = e->CreateObject("board");
    board.localPosition = {1, 2, 100};
    board.localScale = {2, 2, 1};
    auto& cell = e->CreateObject("cell", &board);
    cell.localPosition = {0.5f, -1, 0};
    // The parent's scale applies before its position: 1 + 2 * 0.5 = 2 and 2 + 2 * -1 = 0.
    EXPECT_EQ(cell.WorldPosition(), (engine::Vec3{2, 0, 100}));
    // Setting a world position runs the sum backwards into local space: (3 - 1) / 2 = 1 and (2 -
    // 2) / 2 = 0.
    cell.SetWorldPosition({3, 2, 100});
    EXPECT_EQ(cell.localPosition, (engine::Vec3{1, 0, 0}));
}

TEST(Engine, PostedWorkRunsOnTheFrameLoop) {
    auto e = Engine::CreateManual();
    int ran = 0;
    e->Post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    e->RunFrames(1);
    EXPECT_EQ(ran, 1);
}

}  // namespace
