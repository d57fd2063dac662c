// The worker pool behind the game's HTTP clients, against a real HTTP server on loopback: every
// answer comes once, on the main thread, however many workers share the queue; each kind of
// failure ends as no answer with its reason; a pool destroyed with requests in flight cuts them
// and calls nobody back. Also built under ThreadSanitizer, where the hand-over between the
// workers and the main thread is what is checked.
#include "platform/Http/HttpWorkerPool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Web/LoopbackServer.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpAnswer;
using platform::HttpJob;
using platform::HttpPoolSettings;
using platform::HttpWorkerPool;

class Host : public engine::Component {};

HttpJob Get(const std::string& path) {
    HttpJob job;
    job.method = "GET";
    job.path = path;
    return job;
}

class HttpWorkerPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body + "|" + request.get_header_value("X-Mark"), "text/plain");
        });
        server.server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            server.HoldUntilReleased();
            response.set_content("late", "text/plain");
        });
        server.Start();
    }

    HttpPoolSettings Settings(int workers = 1) {
        HttpPoolSettings settings;
        settings.baseUrl = server.Url("");
        settings.workers = workers;
        settings.maxAnswerBytes = 1024;
        settings.keepAlive = true;
        return settings;
    }

    // Frames until done, each giving the workers real time; the limit only keeps a hung pool from
    // hanging the suite.
    template <class Pred>
    bool RunUntil(HttpWorkerPool& pool, Pred done) {
        const auto limit = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            pool.WaitForAnswer(20ms);
            engine.RunFrames(1);
        }
        return true;
    }

    engine::testing::LoopbackServer server;
    engine::Engine engine;
};

TEST_F(HttpWorkerPoolTest, EveryAnswerComesOnceOnTheMainThreadWhateverWorkerFetchedIt) {
    HttpWorkerPool pool(engine, Settings(3));
    const std::thread::id mainThread = std::this_thread::get_id();
    std::map<int, std::vector<std::string>> heard;
    bool offThread = false;
    constexpr int kRequests = 24;
    for (int i = 0; i < kRequests; ++i) {
        HttpJob job;
        job.path = "/echo";
        job.body = std::to_string(i);
        job.headers.emplace_back("X-Mark", "m" + std::to_string(i));
        pool.Send(std::move(job), [&, i](const HttpAnswer& answer) {
            offThread = offThread || std::this_thread::get_id() != mainThread;
            heard[i].push_back(answer.Answered() ? std::to_string(answer.status) + " " + answer.body : answer.why);
        });
    }
    EXPECT_EQ(pool.InFlight(), static_cast<std::size_t>(kRequests));
    ASSERT_TRUE(RunUntil(pool, [&] { return pool.InFlight() == 0; }));
    engine.RunFrames(2);
    EXPECT_FALSE(offThread);
    ASSERT_EQ(heard.size(), static_cast<std::size_t>(kRequests));
    for (const auto& [i, answers] : heard)
        EXPECT_EQ(answers, std::vector<std::string>{"200 " + std::to_string(i) + "|m" + std::to_string(i)}) << i;
}

TEST_F(HttpWorkerPoolTest, EachKindOfFailureIsNoAnswerWithItsReason) {
    const struct {
        const char* name;
        std::string baseUrl;  // empty: the test's server
        const char* path;
        HttpAnswer::Failure failure;
    } cases[] = {
        {"an answer over the size limit", "", "/big", HttpAnswer::Failure::TooLarge},
        {"an address the client cannot use", "ftp://127.0.0.1", "/echo", HttpAnswer::Failure::BadAddress},
        {"a server that answers too late", "", "/held", HttpAnswer::Failure::Transport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpPoolSettings settings = Settings();
        if (!c.baseUrl.empty()) settings.baseUrl = c.baseUrl;
        settings.timeout = 300ms;
        HttpWorkerPool pool(engine, settings);
        std::vector<HttpAnswer> answers;
        pool.Send(Get(c.path), [&](const HttpAnswer& answer) { answers.push_back(answer); });
        ASSERT_TRUE(RunUntil(pool, [&] { return pool.InFlight() == 0; }));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].Answered());
        EXPECT_EQ(answers[0].failure, c.failure) << answers[0].why;
        EXPECT_FALSE(answers[0].why.empty());
    }
    server.Release();
}

TEST_F(HttpWorkerPoolTest, AnAnswerForAHostThatIsGoneIsDropped) {
    HttpWorkerPool pool(engine, Settings());
    engine::GameObject& object = engine.CreateObject("Screen");
    Host& host = object.AddComponent<Host>();
    int delivered = 0, kept = 0;
    pool.Send(Get("/big"), [&](const HttpAnswer&) { ++delivered; }, &host);
    pool.Send(Get("/big"), [&](const HttpAnswer&) { ++kept; });
    engine.Destroy(&object);
    ASSERT_TRUE(RunUntil(pool, [&] { return pool.InFlight() == 0; }));
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(kept, 1);
}

TEST_F(HttpWorkerPoolTest, APoolDestroyedWithRequestsInFlightCutsThemAndCallsNobodyBack) {
    int calls = 0;
    {
        // An hour's time limit: a destruction that waited for it would hang until the run's own
        // limit ends the test, so no clock of this test races the machine.
        HttpPoolSettings settings = Settings(2);
        settings.timeout = std::chrono::hours(1);
        HttpWorkerPool pool(engine, settings);
        pool.Send(Get("/held"), [&](const HttpAnswer&) { ++calls; });
        pool.Send(Get("/held"), [&](const HttpAnswer&) { ++calls; });
        pool.Send(Get("/held"), [&](const HttpAnswer&) { ++calls; });  // still queued
        ASSERT_TRUE(server.WaitForHeld(30s));
    }
    engine.RunFrames(3);
    EXPECT_EQ(calls, 0);
    server.Release();
}

}  // namespace
