// Two players' games against one bacteria-server, driven through their
// standard input: one opens the other's profile and sends a friend request,
// the other sees it on the friends screen and accepts it, and then both list
// each other as friends. Each step waits only for what its own game shows, so
// the two games' answers arrive in the orders real players would meet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing::friends_run_test {
namespace {

using services::testing::ServerProcess;

constexpr auto kLineLimit = std::chrono::seconds(60);

struct Scripted {
    std::string label;
    std::unique_ptr<GameProcess> game;
    std::string errPath;
    std::string id, name;

    nlohmann::json StateAfter(const std::vector<std::string>& commands) { return game->StateAfter(commands, kLineLimit); }
    std::string Log() const { return services::testing::ReadFile(errPath); }
};

// The friends field as a one-entry list holding `other` with this tag.
std::string OnlyFriend(const Scripted& other, const std::string& tag) {
    return nlohmann::json::array({{{"id", other.id}, {"name", other.name}, {"tag", tag}}}).dump();
}

TEST(FriendsRunTest, OneSendsARequestTheOtherAcceptsAndBothListEachOther) {
    TempDir folder;
    ServerProcess server({"--data-dir", (folder.path() / "server").string(), "--port", "0"},
                         (folder.path() / "server.log").string());
    const std::string prefix = "backend listening on http://127.0.0.1:";
    ASSERT_EQ(server.firstLine().rfind(prefix, 0), 0u) << server.firstLine();
    const std::string address = "127.0.0.1:" + std::to_string(std::atoi(server.firstLine().c_str() + prefix.size()));

    Scripted ada{"Ada", nullptr, (folder.path() / "Ada.err").string(), "", ""};
    Scripted ben{"Ben", nullptr, (folder.path() / "Ben.err").string(), "", ""};
    for (Scripted* p : {&ada, &ben}) {
        p->game = std::make_unique<GameProcess>(
            std::vector<std::string>{"--server", address, "--script", "-", "--data-dir", (folder.path() / p->label).string(),
                                     "--map", "01_Classic"},
            folder.path().string(), p->errPath);
    }
    for (Scripted* p : {&ada, &ben}) {
        SCOPED_TRACE(p->label);
        // Signed in with its made-up name, then from the match the run starts with to the home screen.
        const auto state = p->StateAfter({"wait-state signedIn true 30", "press btnPause", "wait 0.5",
                                          "press DialogPause/btnHome", "until ViewHome 5"});
        ASSERT_EQ(state.value("signedIn", false), true) << state.dump() << p->Log();
        p->id = state.value("playerId", "");
        p->name = state.value("nickname", "");
        ASSERT_FALSE(p->id.empty() || p->name.empty()) << state.dump();
    }

    // Ada opens Ben's profile (as from a leaderboard line) and asks.
    auto state = ada.StateAfter({"profile " + ben.id, "wait-state profile \"" + ben.id + "\" 10", "wait 0.5",
                                 "press DialogProfile/btnAdd", "wait-state friends " + OnlyFriend(ben, "request_to") + " 15"});
    EXPECT_EQ(state["friends"].dump(), OnlyFriend(ben, "request_to")) << state.dump() << ada.Log();

    // Ben finds the request on his friends screen and accepts it.
    state = ben.StateAfter({"press tabFriends", "until ViewFriends 5",
                            "wait-state friends " + OnlyFriend(ada, "request_from") + " 15", "press ViewFriends/btnOk",
                            "wait-state friends " + OnlyFriend(ada, "friend") + " 15"});
    EXPECT_EQ(state["friends"].dump(), OnlyFriend(ada, "friend")) << state.dump() << ben.Log();

    // Ada's screen reads the acceptance.
    state = ada.StateAfter({"back", "wait 0.5", "press tabFriends", "until ViewFriends 5",
                            "wait-state friends " + OnlyFriend(ben, "friend") + " 15"});
    EXPECT_EQ(state["friends"].dump(), OnlyFriend(ben, "friend")) << state.dump() << ada.Log();

    for (Scripted* p : {&ada, &ben}) {
        SCOPED_TRACE(p->label);
        p->game->Send("quit");
        EXPECT_EQ(p->game->Finish(std::chrono::seconds(30)), 0);
        std::istringstream log(p->Log());
        for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace Tessil::Testing::friends_run_test
