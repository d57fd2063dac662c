// Subscriptions end with their owners, and late work reaches its target only
// while the target lives: the faults here are handlers or posted answers
// running on objects that were destroyed (use after free under ASan).
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Threading/ThreadPool.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Component whose handler belongs to the component itself. The fixture checks whether label still
// turns up in heard after the component, its object or its parent is gone.
struct Listener : engine::Component {
    std::string label;
    std::vector<std::string>* heard = nullptr;
    void Listen(engine::Event<>& event) {
        // The handler holds a raw this and reads label and heard when it runs. Passing this as the
        // owner as well is what ties the subscription to the component's lifetime; without it the
        // event could call into freed memory.
        event.Subscribe([this] { heard->push_back(label); }, this);
    }
};

class OwnedEvents : public ::testing::Test {
protected:
    // Creates an object with one subscribed Listener. Handlers run in the order of the calls to
    // Make, so tests can compare heard with an exact list. The engine keeps the object; the
    // returned reference lasts only until that object is freed.
    Listener& Make(const std::string& label, GameObject* parent = nullptr) {
        auto& listener = engine->CreateObject(label, parent).AddComponent<Listener>();
        listener.label = label;
        listener.heard = &heard;
        listener.Listen(event);
        return listener;
    }

    // Members are destroyed in reverse order, so heard and event are already gone when the engine
    // tears down the listeners that point at them.
    std::unique_ptr<Engine> engine = Engine::CreateManual();
    engine::Event<> event;
    std::vector<std::string> heard;
};

// Runs one scenario for each way an owner can die. Three handlers are subscribed and the middle
// one is killed, so the result shows both that the victim is silent and that its neighbours on
// either side still run.
TEST_F(OwnedEvents, AHandlerWhoseOwnerWasDestroyedIsNeverCalled) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Listener& victim, GameObject& parent)> kill;
        bool duringRaise;  // killed by the first handler of the raise, before the victim's turn
    };
    const Case cases[] = {
        {"destroyed, frame not over", [](Engine& e, Listener& v, GameObject&) { e.Destroy(&v.gameObject()); }, false},
        {"destroyed and freed", [](Engine& e, Listener& v, GameObject&) { e.Destroy(&v.gameObject()); e.RunFrames(1); }, false},
        {"component removed", [](Engine&, Listener& v, GameObject&) { v.gameObject().RemoveComponent(&v); }, false},
        {"parent destroyed", [](Engine& e, Listener&, GameObject& p) { e.Destroy(&p); }, false},
        {"destroyed during the raise", [](Engine& e, Listener& v, GameObject&) { e.Destroy(&v.gameObject()); }, true},
        {"parent destroyed during the raise", [](Engine& e, Listener&, GameObject& p) { e.Destroy(&p); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the engine destroys the previous case's objects first. Clear then drops what
        // is left in the event, including the killer's handler, which refers to locals of the
        // previous pass.
        engine = Engine::CreateManual();
        event.Clear();
        heard.clear();
        GameObject& parent = engine->CreateObject("parent");
        Listener* victim = nullptr;
        bool killed = false;
        // The killer subscribes before the three listeners so that it runs first in the raise. It
        // captures victim by reference because the pointer is set only further down.
        if (c.duringRaise)
            event.Subscribe([&] {
                // The exchange lets kill run once. On the second raise victim points to an object
                // that has been freed, so calling kill again would touch dead memory.
                if (!std::exchange(killed, true)) c.kill(*engine, *victim, parent);
            }, engine->CreateObject("killer").lifetime());
        Make("first");
        victim = &Make("victim", &parent);
        Make("last");
        if (!c.duringRaise) c.kill(*engine, *victim, parent);
        event.Raise();
        EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));
        // The frame frees what was only marked as destroyed. The second raise then repeats the
        // check with the victim's memory really gone.
        engine->RunFrames(1);
        heard.clear();
        event.Raise();
        EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));
    }
}

// Uses a shared_ptr as a counter: each stored handler holds a copy of captured, so use_count is
// one plus the number of handlers still kept in both events.
TEST_F(OwnedEvents, DeadOwnersSlotsAreReclaimedRaisedOrNot) {
    auto captured = std::make_shared<int>(0);
    engine::Event<> quiet;  // never raised: reclaimed as later subscriptions come
    for (int i = 0; i < 200; ++i) {
        GameObject& owner = engine->CreateObject("owner");
        event.Subscribe([captured] {}, &owner);
        quiet.Subscribe([captured] {}, &owner);
        // Each owner dies and is freed before the next one subscribes, so no more than one owner
        // is alive at a time and the other handlers are all dead weight.
        engine->Destroy(&owner);
        engine->RunFrames(1);
    }
    // If nothing were reclaimed the count would be 1 + 2 * 200 = 401. The bound of 80 leaves room
    // for dead handlers to be removed in batches instead of at once. Neither event has been raised
    // yet, so this covers both.
    EXPECT_LT(captured.use_count(), 80) << "the quiet event keeps every dead handler";
    event.Raise();
    quiet.Raise();
    EXPECT_EQ(captured.use_count(), 1) << "a dead handler (and what it holds) outlives the raise";
    EXPECT_EQ(event.Count(), 0u);
}

// An owner need not be a component or game object: Piece offers just a lifetime() accessor, and
// that is enough to pass its pointer to Subscribe.
TEST_F(OwnedEvents, APlainObjectOwnsItsHandlersUntilItEndsOrDies) {
    struct Piece {
        engine::Lifetime lifetime_;
        const engine::Lifetime& lifetime() const { return lifetime_; }
    };
    int calls = 0;
    auto piece = std::make_unique<Piece>();
    event.Subscribe([&] { ++calls; }, piece.get());
    event.Raise();
    piece->lifetime_.End();
    event.Raise();
    // Renew lets the same object own new handlers without bringing the ended one back. The raises
    // add 1, 0, 10 and 0, which gives 11; a revived first handler would make it 12.
    piece->lifetime_.Renew();
    event.Subscribe([&] { calls += 10; }, piece.get());
    event.Raise();
    piece.reset();
    event.Raise();
    EXPECT_EQ(calls, 11) << "ended handlers stay dead after a renewal; the destructor ends the rest";
}

// A handle must give null from the moment its target is removed or destroyed, not just once the
// memory is freed. Two components on one object separate the removal of a component from the death
// of the whole object.
TEST(Handles, ResolveOnlyWhileTheTargetLives) {
    auto e = Engine::CreateManual();
    GameObject& object = e->CreateObject("target");
    auto& first = object.AddComponent<Listener>();
    auto& second = object.AddComponent<Listener>();
    const auto toObject = engine::HandleTo(object);
    const auto toFirst = engine::HandleTo(first), toSecond = engine::HandleTo(second);
    EXPECT_EQ(toObject.Get(), &object);
    EXPECT_EQ(toFirst.Get(), &first);

    object.RemoveComponent(&first);
    EXPECT_EQ(toFirst.Get(), nullptr) << "removed from an object that lives on";
    EXPECT_EQ(toSecond.Get(), &second);

    e->Destroy(&object);
    EXPECT_EQ(toObject.Get(), nullptr) << "gone as soon as it is destroyed, before it is freed";
    EXPECT_EQ(toSecond.Get(), nullptr);
    e->RunFrames(1);
    e->CreateObject("target").AddComponent<Listener>();  // may reuse the freed memory
    // The new object may sit at the old address, so a handle that compared addresses alone could
    // resolve to it. The old handles have to stay null.
    EXPECT_EQ(toObject.Get(), nullptr);
    EXPECT_EQ(toSecond.Get(), nullptr);
    EXPECT_FALSE(engine::Handle<GameObject>());
}

// A worker finishes after its target is destroyed: its answer is dropped; the live one's arrives.
TEST(Handles, LateWorkPostedToADestroyedTargetIsDroppedQuietly) {
    auto e = Engine::CreateManual();
    auto& doomed = e->CreateObject("doomed").AddComponent<Listener>();
    auto& survivor = e->CreateObject("survivor").AddComponent<Listener>();
    std::vector<std::string> answered;
    // The promise holds the worker back until the target is dead, which makes the late post
    // certain instead of a matter of timing.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<void> finished;
    {
        // The pool lives in an inner scope, so it is gone before the engine and answered, which
        // its job uses by reference.
        engine::ThreadPool pool(2);
        Engine& target = *e;
        auto toDoomed = engine::HandleTo(doomed), toSurvivor = engine::HandleTo(survivor);
        // The job takes copies of the handles, not references to the components, so it holds
        // nothing that dangles when doomed is freed.
        finished = pool.Submit([&target, released, toDoomed, toSurvivor, &answered] {
            released.wait();
            target.PostTo(toDoomed, [&answered](Listener&) { answered.push_back("doomed"); });
            target.PostTo(toSurvivor, [&answered](Listener&) { answered.push_back("survivor"); });
        });
        e->Destroy(&doomed.gameObject());
        e->RunFrames(2);  // freed
        // The order matters: destroy, free, release, then wait. Without the get, the frame below
        // could run before the worker had posted anything.
        release.set_value();
        finished.get();
    }
    e->RunFrames(1);
    EXPECT_EQ(answered, std::vector<std::string>{"survivor"});
}

}  // namespace
