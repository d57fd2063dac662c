// The analytics queue's rules, driven through its transport: nothing leaves
// before the transport may send, batches are full or due, a failed batch is
// sent again later, a refused one is dropped, the queue keeps the newest
// events when full, and a lost answer never stops it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "platform/Analytics.h"

namespace platform {
namespace {

// Plays the endpoint's part: each batch handed to the transport is kept in sent and its callback
// in pending, until the test chooses an answer. Time moves only as Seconds runs frames.
class AnalyticsQueue : public ::testing::Test {
protected:
    void SetUp() override {
        engine->log().printToStderr = false;
        // Small values that the waits in the tests can fall just short of or just past: 1 s until
        // a part batch is due, 3 events for a full one, 2 s before the first retry.
        analytics.flushInterval = 1;
        analytics.batchSize = 3;
        analytics.retryDelay = 2;
        analytics.SetTransport(
            [this](nlohmann::json body, std::function<void(Analytics::Outcome)> done) {
                sent.push_back(body);
                pending.push_back(std::move(done));
            },
            [this] { return signedIn; });
    }

    void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60 + 0.5)); }
    std::vector<std::string> Names(const nlohmann::json& body) {
        std::vector<std::string> names;
        for (const auto& e : body["events"]) names.push_back(e["name"]);
        return names;
    }
    // Answers the oldest open batch; pending must not be empty. The callback leaves the list
    // before it runs, so a new batch handed over during the call can be added to pending without
    // harm.
    void Answer(Analytics::Outcome outcome) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(outcome);
    }

    // Has to stay above analytics: members are initialised in order of declaration, and that
    // reference is taken from this engine.
    std::unique_ptr<engine::Engine> engine = engine::Engine::CreateManual();
    Analytics& analytics = engine->Get<Analytics>();
    // The transport reads this each time it is asked whether it may send, so a test can sign in
    // midway.
    bool signedIn = false;
    std::vector<nlohmann::json> sent;
    std::vector<std::function<void(Analytics::Outcome)>> pending;
};

TEST_F(AnalyticsQueue, NothingLeavesBeforeSignInThenFullBatchesGoInOrder) {
    for (const char* name : {"A", "B", "C", "D", "E"}) ASSERT_TRUE(analytics.Send(name, {{"n", name}}));
    // Five events are more than a batch and 3 s is past the flush interval, so being signed out is
    // all that holds them back.
    Seconds(3);
    EXPECT_TRUE(sent.empty()) << "held until signed in";
    EXPECT_EQ(analytics.Queued(), 5u);

    signedIn = true;
    Seconds(0.1);
    ASSERT_EQ(sent.size(), 1u) << "one batch in flight at a time";
    EXPECT_EQ(Names(sent[0]), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(sent[0]["events"][1]["data"]["n"], "B");
    EXPECT_GT(sent[0]["events"][0]["time"].get<int64_t>(), 1600000000);
    Answer(Analytics::Outcome::Accepted);
    Seconds(0.1);
    EXPECT_EQ(sent.size(), 1u) << "two left: not a full batch, not due yet";
    // With the 0.1 s before it this makes 1.2 s, past the flush interval, so the two events left
    // go out as a part batch.
    Seconds(1.1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Names(sent[1]), (std::vector<std::string>{"D", "E"}));
    Answer(Analytics::Outcome::Accepted);
    EXPECT_EQ(analytics.Queued(), 0u);
    EXPECT_EQ(analytics.Delivered(), 5u);
}

TEST_F(AnalyticsQueue, AFailedBatchIsSentAgainAfterAGrowingWaitAndARefusedOneIsDropped) {
    signedIn = true;
    analytics.Send("A");
    Seconds(1.1);
    ASSERT_EQ(sent.size(), 1u);
    Answer(Analytics::Outcome::Failed);
    // 1.5 s falls short of the 2 s delay and 0.6 s more passes it. The second wait is 4 s: not
    // over after 3.5 s, over after 4.1 s.
    Seconds(1.5);
    EXPECT_EQ(sent.size(), 1u) << "waits retryDelay";
    Seconds(0.6);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Names(sent[1]), std::vector<std::string>{"A"});
    Answer(Analytics::Outcome::Failed);
    Seconds(3.5);
    EXPECT_EQ(sent.size(), 2u) << "the wait doubled";
    Seconds(0.6);
    ASSERT_EQ(sent.size(), 3u);
    Answer(Analytics::Outcome::Refused);
    // A refusal is final: the event leaves the queue and counts as dropped, not as delivered.
    EXPECT_EQ(analytics.Queued(), 0u);
    EXPECT_EQ(analytics.Dropped(), 1u);
    EXPECT_EQ(analytics.Delivered(), 0u);
}

TEST_F(AnalyticsQueue, AFullQueueKeepsTheNewestEvents) {
    analytics.maxQueued = 4;
    // Ten events for four places: each one from E4 on pushes out the oldest, so E0 to E5 are lost.
    for (int i = 0; i < 10; ++i) analytics.Send("E" + std::to_string(i));
    EXPECT_EQ(analytics.Queued(), 4u);
    EXPECT_EQ(analytics.Dropped(), 6u);
    signedIn = true;
    analytics.batchSize = 10;
    // Sends at once, with no frame run and the batch of ten not full.
    analytics.Flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Names(sent[0]), (std::vector<std::string>{"E6", "E7", "E8", "E9"}));
}

TEST_F(AnalyticsQueue, ABatchInFlightIsNeverDroppedToMakeRoom) {
    analytics.maxQueued = 3;
    signedIn = true;
    for (const char* name : {"A", "B", "C"}) analytics.Send(name);
    Seconds(0.1);
    ASSERT_EQ(sent.size(), 1u);
    // Events in flight keep their places until the answer comes. With all three places taken that
    // way nothing can be given up for D, so the new event is refused instead.
    EXPECT_FALSE(analytics.Send("D")) << "the whole queue is in flight";
    Answer(Analytics::Outcome::Accepted);
    EXPECT_TRUE(analytics.Send("D"));
    EXPECT_EQ(analytics.Delivered(), 3u);
}

TEST_F(AnalyticsQueue, ALostAnswerCountsAsAFailureAfterTheTimeLimit) {
    analytics.batchTimeout = 5;
    signedIn = true;
    analytics.Send("A");
    Seconds(1.1);
    ASSERT_EQ(sent.size(), 1u);
    Seconds(5 + 2 + 0.2);  // the time limit, then the retry wait
    ASSERT_EQ(sent.size(), 2u) << "sent again though the first never answered";
    // pending holds both callbacks and Answer takes the older. It must neither end the batch now
    // in flight nor count A as delivered, or the total below would be 2.
    Answer(Analytics::Outcome::Accepted);  // the late answer of the first batch is ignored
    EXPECT_TRUE(analytics.BatchInFlight());
    Answer(Analytics::Outcome::Accepted);
    EXPECT_EQ(analytics.Delivered(), 1u);
}

TEST_F(AnalyticsQueue, EventsTheEndpointWouldRefuseAreRefusedAtOnce) {
    for (const std::string& name : {std::string(), std::string("a b"), std::string("a-b"), std::string(65, 'x'),
                                   std::string("\xC3\xA9")})
        EXPECT_FALSE(analytics.Send(name)) << name;
    // 64 characters pass and 65 do not, so 64 is the longest name. A dot is accepted where a
    // space, a hyphen and a letter outside ASCII are not.
    EXPECT_TRUE(analytics.Send(std::string(64, 'x')));
    EXPECT_TRUE(analytics.Send("Store.LikeFacebook"));
    EXPECT_FALSE(analytics.Send("Big", {{"blob", std::string(5000, 'a')}}));
    // Refused events take no place in the queue, so just the two accepted ones are in it.
    EXPECT_EQ(analytics.Queued(), 2u);
}

TEST_F(AnalyticsQueue, TheUserIdIsSentOncePerChange) {
    analytics.SetUserId("Spore4071");
    // The same id again queues nothing, so three calls leave two events. They are queued while
    // signed out and keep their order, which puts the last id at index 1.
    analytics.SetUserId("Spore4071");
    analytics.SetUserId("Bob");
    signedIn = true;
    analytics.Flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Names(sent[0]), (std::vector<std::string>{"UserId", "UserId"}));
    EXPECT_EQ(sent[0]["events"][1]["data"]["userId"], "Bob");
}

}  // namespace
}  // namespace platform
