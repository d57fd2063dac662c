// A crash of a server on SQLite, whose writes share commits, loses nothing that
// a client was told is done.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Process.h"
#include "services/common/Database.h"

namespace services::testing::write_batch_crash_test {
namespace {

// mkdtemp fills in the X's of pattern in place, and the returned std::string copies it before the
// local array goes away; an empty string means that no folder was made.
std::string NewFolder() {
    char pattern[] = "/tmp/bacteria-crash-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

TEST(WriteBatchCrashTest, KilledServerKeepsEveryRegistrationItAnswered) {
    unsetenv("BACTERIA_TOKEN_KEY");
    const std::string dir = NewFolder();
    ServerProcess server({"--services", "backend", "--data-dir", dir, "--listen", "127.0.0.1", "--port", "0"},
                         dir + "/stderr.log");
    // Port 0 lets the system choose, so the real port is read from the text after the last colon:
    // a line ending in ":40123" gives 40123. Text without a leading number gives 0, which the
    // assertion stops.
    const std::string line = server.firstLine();
    const int port = std::atoi(line.substr(line.rfind(':') + 1).c_str());
    ASSERT_GT(port, 0) << line;

    std::mutex mutex;
    std::condition_variable progressed;
    // Guarded by mutex while the clients run; read without it once they are joined.
    std::vector<std::string> answered;  // player ids the server said it created
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < 12; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(10, 0);
            for (int i = 0; !stop; ++i) {
                // Client and round make each device id new, such as crashdevice-3-7-xxxx, so each
                // request asks for another account.
                const nlohmann::json body = {{"deviceId", "crashdevice-" + std::to_string(c) + "-" + std::to_string(i) + "-xxxx"},
                                             {"createAccount", true}};
                const auto result = client.Post("/api/LoginWithDevice", body.dump(), "application/json");
                if (!result) return;  // the server is gone
                if (result->status != 200) continue;
                const std::string player = nlohmann::json::parse(result->body)["data"]["playerId"];
                {
                    std::lock_guard lock(mutex);
                    // Reached only after a whole 200 answer has arrived, so a request cut off by
                    // the kill is never counted as promised.
                    answered.push_back(player);
                }
                progressed.notify_all();
            }
        });
    {
        std::unique_lock lock(mutex);
        // An EXPECT, not an ASSERT: returning here would destroy joinable threads, which ends the
        // whole process.
        EXPECT_TRUE(progressed.wait_for(lock, std::chrono::seconds(60), [&] { return answered.size() >= 400; }));
    }
    // Killed while requests are in flight: some are in a batch that has not committed.
    server.Kill();
    // Set only after the kill, so that the clients are still sending when it strikes.
    stop = true;
    for (auto& client : clients) client.join();

    Database db(DatabaseAddress{DatabaseKind::Sqlite, dir + "/backend.db"}, 1);
    const auto missing = db.InTransaction(
        [&](soci::session& sql) {
            std::vector<std::string> lost;
            for (const std::string& player : answered) {
                long long accounts = 0, balance = -1, ledger = 0, sessions = 0;
                sql << "SELECT COUNT(*), MAX(balance) FROM accounts WHERE player_id = :p", soci::use(player),
                    soci::into(accounts), soci::into(balance);
                sql << "SELECT COUNT(*) FROM ledger WHERE player_id = :p", soci::use(player), soci::into(ledger);
                sql << "SELECT COUNT(*) FROM sessions WHERE player_id = :p", soci::use(player), soci::into(sessions);
                // A registration must survive whole: one account holding 500, one ledger row and
                // one session. Having only some of them counts as lost.
                if (accounts != 1 || balance != 500 || ledger != 1 || sessions != 1) lost.push_back(player);
            }
            return lost;
        },
        Access::Read);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << answered.size() << " answered registrations are lost, "
                                 << "the first " << missing.front();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services::testing::write_batch_crash_test
