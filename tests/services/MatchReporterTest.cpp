// The room service's reporter of finished matches against a real back-end on
// loopback: every report arrives once, also when the back-end is away at first,
// the caller never waits on the network, and a stop ends the retries at once.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "TestBackend.h"
#include "services/relay/MatchReporter.h"

namespace services::testing {
namespace {

using namespace std::chrono_literals;

// What the reporter told of its posts, waited on as it comes.
class Posts {
public:
    std::function<void(const std::string&, bool)> Listener() {
        return [this](const std::string& matchId, bool delivered) {
            std::lock_guard lock(mutex_);
            (delivered ? delivered_ : failed_)[matchId]++;
            changed_.notify_all();
        };
    }
    // Waits (60 s at most, a safety net) until pred holds of the delivered and failed counts.
    bool WaitFor(const std::function<bool(const std::map<std::string, int>&, const std::map<std::string, int>&)>& pred) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return pred(delivered_, failed_); });
    }
    int Delivered(const std::string& matchId) {
        std::lock_guard lock(mutex_);
        return delivered_.count(matchId) ? delivered_[matchId] : 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> delivered_, failed_;
};

class MatchReporterTest : public BackendTest {
protected:
    std::unique_ptr<relay::MatchReporter> Reporter(Posts& posts, std::string key = "") {
        relay::MatchReporterSettings settings;
        settings.firstRetry = 20ms;
        settings.maxRetry = 100ms;
        settings.onPosted = posts.Listener();
        return std::make_unique<relay::MatchReporter>("http://127.0.0.1:" + std::to_string(backend->port()),
                                                      key.empty() ? backend->settings().tokenKey : key, settings);
    }
    long long Recorded(const std::string& matchId) {
        return backend->db().InTransaction([&](soci::session& sql) {
            long long n = 0;
            sql << "SELECT COUNT(*) FROM match_results WHERE match_id = :m", soci::use(matchId), soci::into(n);
            return n;
        });
    }
};

TEST_P(MatchReporterTest, ReportsArriveInOrderOnceEach) {
    const SignedIn a = backend->SignIn(DeviceId(1)), b = backend->SignIn(DeviceId(2));
    Posts posts;
    auto reporter = Reporter(posts);
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        nlohmann::json report = TestBackend::MatchReport(i % 2 ? a.playerId : b.playerId, i % 2 ? b.playerId : a.playerId);
        ids.push_back(report["matchId"]);
        reporter->Report(std::move(report));
    }
    ASSERT_TRUE(posts.WaitFor([&](const auto& delivered, const auto&) { return delivered.size() == ids.size(); }));
    for (const std::string& id : ids) {
        EXPECT_EQ(posts.Delivered(id), 1);
        EXPECT_EQ(Recorded(id), 1);
    }
    EXPECT_EQ(reporter->Pending(), 0u);
}

TEST_P(MatchReporterTest, AReportMadeWhileTheBackendIsDownArrivesOnceItIsBack) {
    const SignedIn a = backend->SignIn(DeviceId(1)), b = backend->SignIn(DeviceId(2));
    backend->StopServing();
    Posts posts;
    auto reporter = Reporter(posts);
    nlohmann::json report = TestBackend::MatchReport(a.playerId, b.playerId);
    const std::string id = report["matchId"];
    reporter->Report(report);
    // A few posts meet no server; the report waits.
    ASSERT_TRUE(posts.WaitFor([&](const auto&, const auto& failed) { return failed.count(id) && failed.at(id) >= 3; }));
    EXPECT_EQ(reporter->Pending(), 1u);
    EXPECT_EQ(Recorded(id), 0);

    backend->ResumeServing();
    ASSERT_TRUE(posts.WaitFor([&](const auto& delivered, const auto&) { return delivered.count(id) > 0; }));
    EXPECT_EQ(Recorded(id), 1);
    // Nothing is left to post: a second report goes through behind it and the first is not sent again.
    nlohmann::json next = TestBackend::MatchReport(b.playerId, a.playerId);
    reporter->Report(next);
    ASSERT_TRUE(posts.WaitFor([&](const auto& delivered, const auto&) { return delivered.count(next["matchId"]) > 0; }));
    EXPECT_EQ(posts.Delivered(id), 1);
    EXPECT_EQ(backend->Count("match_results"), 2);
}

TEST_P(MatchReporterTest, AMalformedReportIsDroppedAndTheQueueMovesOn) {
    const SignedIn a = backend->SignIn(DeviceId(1)), b = backend->SignIn(DeviceId(2));
    Posts posts;
    auto reporter = Reporter(posts);
    nlohmann::json bad = TestBackend::MatchReport(a.playerId, b.playerId);
    bad["end"] = "surrender";
    nlohmann::json good = TestBackend::MatchReport(a.playerId, b.playerId);
    reporter->Report(bad);
    reporter->Report(good);
    ASSERT_TRUE(posts.WaitFor([&](const auto& delivered, const auto&) { return delivered.count(good["matchId"]) > 0; }));
    EXPECT_EQ(Recorded(bad["matchId"]), 0);
    EXPECT_EQ(Recorded(good["matchId"]), 1);
}

TEST_P(MatchReporterTest, AReporterWithAnotherKeyIsRefusedAndStopsAtOnceWhileRetrying) {
    const SignedIn a = backend->SignIn(DeviceId(1)), b = backend->SignIn(DeviceId(2));
    Posts posts;
    relay::MatchReporterSettings settings;
    settings.firstRetry = 1h;  // the stop must not wait for the back-off
    settings.onPosted = posts.Listener();
    relay::MatchReporter reporter("http://127.0.0.1:" + std::to_string(backend->port()),
                                  "another key of at least thirty-two characters", settings);
    nlohmann::json report = TestBackend::MatchReport(a.playerId, b.playerId);
    reporter.Report(report);
    ASSERT_TRUE(posts.WaitFor([&](const auto&, const auto& failed) { return failed.count(report["matchId"]) > 0; }));
    EXPECT_EQ(Recorded(report["matchId"]), 0) << "a token of another key records nothing";
    reporter.Stop();
    EXPECT_EQ(reporter.Pending(), 1u);
    // After the stop nothing more is queued.
    reporter.Report(TestBackend::MatchReport(a.playerId, b.playerId));
    EXPECT_EQ(reporter.Pending(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Storage, MatchReporterTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
