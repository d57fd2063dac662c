// The counting behind /metrics: counts from many request threads add up
// exactly while a scraper reads them over the operator's port, a histogram
// puts each observation in the bucket of its upper bound, and the text keeps
// to the format a scraper parses (label values escaped).
#include "services/common/Metrics.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "services/common/MetricsServer.h"

namespace services::testing {
namespace {

bool Contains(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(MetricsTest, CountsFromManyThreadsAddUpWhileTheyAreScraped) {
    RequestMetrics requests;
    Counter replays;
    MetricsRegistry registry;
    registry.Add([&](MetricsText& text) {
        requests.Write(text, "test");
        text.Family("test_replays_total", "counter", "Replays.");
        text.Sample("test_replays_total", static_cast<double>(replays.Value()));
    });
    MetricsServer server(registry);
    const int port = server.Start("127.0.0.1", 0);

    constexpr int kThreads = 4, kEach = 2000;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // Every thread meets label pairs the others make at the same moment.
            for (int i = 0; i < kEach; ++i) {
                requests.Record(i % 2 ? "Buy" : "Read", i % 3 ? 200 : 409, 0.001 * (t + 1));
                replays.Add();
            }
            --running;
        });
    httplib::Client scraper("127.0.0.1", port);
    int scrapes = 0;
    while (running > 0 || scrapes == 0) {
        const auto answer = scraper.Get("/metrics");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), kMetricsContentType);
        ++scrapes;
    }
    for (std::thread& worker : workers) worker.join();

    const auto answer = scraper.Get("/metrics");
    ASSERT_TRUE(answer);
    const std::string& text = answer->body;
    // Of each thread's 2000: "Buy" on odd i, 409 on every third i.
    const int buy409 = kThreads * 333, buy200 = kThreads * 1000 - buy409;
    const int read409 = kThreads * 334, read200 = kThreads * 1000 - read409;
    EXPECT_TRUE(Contains(text, "test_requests_total{operation=\"Buy\",status=\"200\"} " + std::to_string(buy200))) << text;
    EXPECT_TRUE(Contains(text, "test_requests_total{operation=\"Buy\",status=\"409\"} " + std::to_string(buy409)));
    EXPECT_TRUE(Contains(text, "test_requests_total{operation=\"Read\",status=\"200\"} " + std::to_string(read200)));
    EXPECT_TRUE(Contains(text, "test_requests_total{operation=\"Read\",status=\"409\"} " + std::to_string(read409)));
    EXPECT_TRUE(Contains(text, "test_request_seconds_count{operation=\"Buy\"} " + std::to_string(kThreads * 1000)));
    EXPECT_TRUE(Contains(text, "test_replays_total " + std::to_string(kThreads * kEach)));
    EXPECT_TRUE(Contains(text, "# TYPE test_requests_total counter"));
    EXPECT_TRUE(Contains(text, "# TYPE test_request_seconds histogram"));
    server.Stop();
}

TEST(MetricsTest, EachObservationCountsInTheBucketsOfBoundsItDoesNotExceed) {
    struct Case {
        double seconds;
        std::vector<std::uint64_t> cumulative;  // le 0.01, 0.1, 1, +Inf
    };
    const std::vector<Case> cases = {
        {0, {1, 1, 1, 1}},       {0.01, {1, 1, 1, 1}}, {0.010001, {0, 1, 1, 1}},
        {1, {0, 0, 1, 1}},       {7, {0, 0, 0, 1}},    {-1, {1, 1, 1, 1}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.seconds);
        Histogram histogram({0.1, 0.01, 1});  // bounds in any order
        histogram.Observe(each.seconds);
        EXPECT_EQ(histogram.Cumulative(), each.cumulative);
        EXPECT_EQ(histogram.Count(), 1u);
    }
    Histogram histogram({1});
    histogram.Observe(0.25);
    histogram.Observe(0.5);
    EXPECT_DOUBLE_EQ(histogram.Sum(), 0.75);
}

TEST(MetricsTest, LabelValuesAreEscapedAsTheFormatAsks) {
    MetricsText text;
    text.Sample("x", {{"route", "a\"b\\c\nd"}}, 2);
    text.Sample("y", 0.5);
    EXPECT_EQ(text.Text(), "x{route=\"a\\\"b\\\\c\\nd\"} 2\ny 0.5\n");
}

}  // namespace
}  // namespace services::testing
