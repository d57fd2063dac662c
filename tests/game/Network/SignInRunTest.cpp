// The game as players run it against a bacteria-server: a scripted run signs
// in, the operator bans the player, and the next launch opens with the ban
// dialog; a run driven through standard input answers each state line while
// it keeps running.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// The error lines of a run's log ("error: ..."): a run that signs in or is refused logs none.
std::string ErrorLines(const std::string& log) {
    std::istringstream lines(log);
    std::string errors;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("error:", 0) == 0) errors += line + "\n";
    return errors;
}

nlohmann::json LastState(const std::string& out) {
    std::istringstream lines(out);
    nlohmann::json last;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') last = nlohmann::json::parse(line, nullptr, false);
    return last;
}

class SignInRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data-dir", (folder.path() / "server").string(), "--port", "0", "--relay-port", "0"},
            (folder.path() / "server.log").string());
        const std::string prefix = "backend listening on http://127.0.0.1:";
        ASSERT_EQ(server->firstLine().rfind(prefix, 0), 0u) << server->firstLine();
        address = "127.0.0.1:" + std::to_string(std::atoi(server->firstLine().c_str() + prefix.size()));
        // Not the game's default, so a test sees whether the title data reached the computer.
        const auto set = RunServerBinary({"admin", "--data-dir", (folder.path() / "server").string(), "title-data", "set",
                                          "ai_level", "3"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }

    std::string Script(const std::string& name, const std::string& text) {
        const std::string path = (folder.path() / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // A player's launch: its own data folder, a match straight away (no intro, no tutorial).
    GameRun Launch(const std::string& script, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--server", address, "--script", script, "--data-dir",
                                         (folder.path() / "player").string(), "--map", "01_Classic"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunGameBinary(args, folder.path().string());
    }

    TempDir folder;
    std::unique_ptr<ServerProcess> server;
    std::string address;
};

TEST_F(SignInRunTest, AScriptedRunSignsInAndABannedPlayerGetsTheBanDialogOnTheNextLaunch) {
    const std::string serverData = (folder.path() / "server").string();
    // The computer's depth chosen on the command line outranks the operators' title data.
    const GameRun first = Launch(Script("signin.test", "wait-state signedIn true 30\nwait 1\nstate\n"), {"--ai-level", "4"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(ErrorLines(first.err), "");
    const nlohmann::json signedIn = LastState(first.out);
    ASSERT_EQ(signedIn.value("signedIn", false), true) << first.out;
    EXPECT_EQ(signedIn["aiLevel"], 4);
    const std::string player = signedIn.value("playerId", "");
    ASSERT_FALSE(player.empty());

    const auto ban = RunServerBinary({"admin", "--data-dir", serverData, "ban", player});
    ASSERT_EQ(ban.exitCode, 0) << ban.err;

    // Both languages' pictures stay beside the test's build for a look.
    const std::filesystem::path shots = std::filesystem::current_path() / "signin-out";
    std::filesystem::create_directories(shots);
    for (const std::string lang : {"eng", "jpn"}) {
        SCOPED_TRACE(lang);
        const std::string shot = (shots / ("ban-" + lang + ".png")).string();
        std::filesystem::remove(shot);
        const GameRun next = Launch(Script("banned.test", "wait-state message warning_ban 30\nwait 1\nstate\nscreenshot " + shot + "\n"),
                                    {"--lang", lang});
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(ErrorLines(next.err), "") << "a ban is shown to the player, not logged as a fault";
        const nlohmann::json state = LastState(next.out);
        EXPECT_EQ(state["signedIn"], false);
        EXPECT_EQ(state["aiLevel"], 2) << "a banned player's game reads no title data";
        EXPECT_EQ(state["dialogs"], nlohmann::json::array({"DialogCustom"}));
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
}

TEST_F(SignInRunTest, AGameDrivenThroughItsInputAnswersEachStateWhileItRuns) {
    GameProcess game({"--server", address, "--script", "-", "--data-dir", (folder.path() / "player").string(), "--map",
                      "01_Classic"},
                     folder.path().string(), (folder.path() / "game.err").string());
    game.Send("wait-state signedIn true 30");
    // The computer asked for the title data at start; it gets the copy the sign-in loads.
    game.Send("wait-state aiLevel 3 10");
    game.Send("state");
    const std::optional<std::string> line = game.ReadLine(std::chrono::seconds(60));
    ASSERT_TRUE(line) << "the state line comes while the input stays open";
    const nlohmann::json state = nlohmann::json::parse(*line, nullptr, false);
    EXPECT_EQ(state["signedIn"], true) << *line;
    EXPECT_FALSE(state.value("playerId", "").empty());

    game.Send("wait-state turn Blue 1");
    game.Send("cell 0,0");
    game.Send("cell 1,1");
    game.Send("wait-state turn \"Red\" 5");
    game.Send("state");
    const std::optional<std::string> moved = game.ReadLine(std::chrono::seconds(60));
    ASSERT_TRUE(moved);
    EXPECT_EQ(nlohmann::json::parse(*moved, nullptr, false)["turn"], "Red") << *moved;
    game.Send("quit");
    EXPECT_EQ(game.Finish(std::chrono::seconds(30)), 0);
    std::ifstream err(folder.path() / "game.err");
    std::stringstream log;
    log << err.rdbuf();
    EXPECT_EQ(ErrorLines(log.str()), "");

    // A bad line that arrives ends the run as a bad script file does, naming its line.
    const std::string badLog = (folder.path() / "bad.err").string();
    GameProcess bad({"--script", "-", "--data-dir", (folder.path() / "other").string(), "--map", "01_Classic"},
                    folder.path().string(), badLog);
    bad.Send("wait 0.1");
    bad.Send("fly away");
    EXPECT_EQ(bad.Finish(std::chrono::seconds(30)), 2);
    std::ifstream badErr(badLog);
    std::stringstream badText;
    badText << badErr.rdbuf();
    EXPECT_NE(badText.str().find("script:-:line 2: unknown command: fly"), std::string::npos) << badText.str();
}

TEST_F(SignInRunTest, AWaitThatNeverComesTrueEndsWithTheValueItFound) {
    const GameRun run = Launch(Script("never.test", "wait-state signedIn true 30\nwait-state playerId nobody 0.5\n"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("script:2: playerId is \""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not nobody, after 0.5 s"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace Tessil::Testing
