// The game binary against a bacteria-server: the state line's balance and
// rank are the server's after the sign-in, coins the operator grants show at
// the next launch, and the leaderboard tab opens its screen on the list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing {
namespace {

using services::testing::RunServerBinary;
using services::testing::ServerProcess;

// Keeps only lines that begin with a brace, so other output of the game is skipped. The order of
// printing is kept, which makes back() the latest state.
std::vector<nlohmann::json> States(const std::string& out) {
    std::istringstream lines(out);
    std::vector<nlohmann::json> states;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') states.push_back(nlohmann::json::parse(line, nullptr, false));
    return states;
}

TEST(WalletRankRunTest, StateShowsTheServersBalanceAndRankAndTheTabOpensTheLeaderboard) {
    // Declared first and so destroyed last, after the server object whose data and log live in it.
    TempDir folder;
    const std::string serverData = (folder.path() / "server").string();
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The chosen one is
    // read from the server's first line.
    ServerProcess server({"--data-dir", serverData, "--port", "0", "--relay-port", "0"}, (folder.path() / "server.log").string());
    const std::string prefix = "backend listening on http://127.0.0.1:";
    ASSERT_EQ(server.firstLine().rfind(prefix, 0), 0u) << server.firstLine();
    // The prefix was asserted above, so the offset lands on the port digits, and atoi stops at
    // whatever follows them.
    const std::string address = "127.0.0.1:" + std::to_string(std::atoi(server.firstLine().c_str() + prefix.size()));
    // Both launches share the "player" folder, so the second run signs in as the player who
    // received the coins.
    const auto launch = [&](const std::string& name, const std::string& commands) {
        const std::string script = (folder.path() / name).string();
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(script) << commands;
        return RunGameBinary({"--server", address, "--script", script, "--data-dir", (folder.path() / "player").string(),
                              "--map", "01_Classic"},
                             folder.path().string());
    };

    // Waits for the sign-in and the balance before printing, as the state line would otherwise
    // show figures from before the server answered.
    const GameRun first = launch("first.test", "wait-state signedIn true 30\nwait-state balance 500 10\nstate\n");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const auto states = States(first.out);
    ASSERT_FALSE(states.empty()) << first.out;
    EXPECT_EQ(states.back()["rank"], 0);
    const std::string playerId = states.back()["playerId"];

    // The grant goes to the data folder of the running server. It brings the starting 500 to 500 +
    // 734 = 1234, the balance the next launch waits for.
    const auto grant = RunServerBinary({"admin", "--data-dir", serverData, "grant", playerId, "734"});
    ASSERT_EQ(grant.exitCode, 0) << grant.err;
    const GameRun next = launch("next.test",
                                "wait-state signedIn true 30\nwait-state balance 1234 10\n"
                                // from the match the run starts with, home, then the tab
                                "press btnPause\nwait 0.5\npress DialogPause/btnHome\nuntil ViewHome 5\n"
                                "press tabLeaderboard\nwait 1\nstate\n");
    std::istringstream log(next.err);
    // A search limited to position 0 matches only lines that begin with "error:", so the word may
    // appear elsewhere in a line.
    for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    const auto after = States(next.out);
    ASSERT_FALSE(after.empty()) << next.out << next.err;
    EXPECT_EQ(after.back()["balance"], 1234);
    EXPECT_EQ(after.back()["screen"], "ViewLeaderboard");
}

}  // namespace
}  // namespace Tessil::Testing
