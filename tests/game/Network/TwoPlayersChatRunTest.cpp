// Two players' games against one bacteria-server, driven through their
// standard input: both open the chat, each writes a line through the chat's
// keyboard, and each reads the other's line under the other's name and its
// own marked as its own; the online count says two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing::two_players_chat_run_test {
namespace {

using services::testing::ServerProcess;

constexpr auto kLineLimit = std::chrono::seconds(60);

struct Player {
    std::string name;
    std::unique_ptr<GameProcess> game;
    std::string errPath;

    nlohmann::json StateAfter(const std::vector<std::string>& commands) { return game->StateAfter(commands, kLineLimit); }
    // Polls the state, half a second of real time apart, until check holds (at most 30 s).
    nlohmann::json StateWhen(const std::function<bool(const nlohmann::json&)>& check) {
        nlohmann::json state = StateAfter({});
        for (int tries = 0; tries < 60 && !check(state); ++tries) state = StateAfter({"wait 0.5"});
        return state;
    }
    std::string Log() const { return services::testing::ReadFile(errPath); }
};

bool HasLine(const nlohmann::json& state, const std::string& name, const std::string& text) {
    const auto lines = state.find("chat");
    if (lines == state.end() || !lines->is_array()) return false;
    const nlohmann::json wanted = {{"name", name}, {"text", text}};
    return std::find(lines->begin(), lines->end(), wanted) != lines->end();
}

TEST(TwoPlayersChatRunTest, EachReadsTheOthersLineByNameAndItsOwnMarked) {
    TempDir folder;
    ServerProcess server({"--data-dir", (folder.path() / "server").string(), "--port", "0"},
                         (folder.path() / "server.log").string());
    const std::string prefix = "backend listening on http://127.0.0.1:";
    ASSERT_EQ(server.firstLine().rfind(prefix, 0), 0u) << server.firstLine();
    const std::string address = "127.0.0.1:" + std::to_string(std::atoi(server.firstLine().c_str() + prefix.size()));

    std::vector<Player> players;
    for (const std::string name : {"Ada", "Ben"}) {
        Player p{name, nullptr, (folder.path() / (name + ".err")).string()};
        p.game = std::make_unique<GameProcess>(
            std::vector<std::string>{"--server", address, "--script", "-", "--data-dir", (folder.path() / name).string(),
                                     "--map", "01_Classic"},
            folder.path().string(), p.errPath);
        players.push_back(std::move(p));
    }

    // Signed in and named, so the server has each one's name for its lines; then on to the chat.
    for (Player& p : players) {
        SCOPED_TRACE(p.name);
        std::vector<std::string> steps = {"wait-state signedIn true 30", "press btnPause", "wait 0.5",
                                          "press DialogPause/btnHome", "until ViewHome 5", "press btnSettings",
                                          "wait 0.5", "press DialogSettings/inpName"};
        for (int i = 0; i < 20; ++i) steps.push_back("key backspace");
        steps.insert(steps.end(), {"type " + p.name, "key enter", "wait-state nickname " + p.name + " 10", "back",
                                   "wait 0.5", "press tabChat", "until ViewChat 5"});
        const auto state = p.StateAfter(steps);
        ASSERT_EQ(state.value("screen", ""), "ViewChat") << state.dump() << p.Log();
    }

    Player& ada = players[0];
    Player& ben = players[1];
    const std::string you = " (you)";
    // Ada writes once the chat has let her in (the send button works only when connected).
    nlohmann::json state = ada.StateWhen([](const nlohmann::json& s) { return s.value("chatOnline", 0) >= 1; });
    ASSERT_GE(state.value("chatOnline", 0), 1) << state.dump() << ada.Log();
    ada.StateAfter({"press ViewChat/btnSend", "wait 0.2", "type hello from Ada", "key enter", "wait 0.2"});
    state = ada.StateWhen([&](const nlohmann::json& s) { return HasLine(s, "Ada" + you, "hello from Ada"); });
    EXPECT_TRUE(HasLine(state, "Ada" + you, "hello from Ada")) << state.dump() << ada.Log();

    // Ben has it from the history, under Ada's name, and answers.
    state = ben.StateWhen([&](const nlohmann::json& s) { return HasLine(s, "Ada", "hello from Ada"); });
    EXPECT_TRUE(HasLine(state, "Ada", "hello from Ada")) << state.dump() << ben.Log();
    ben.StateAfter({"press ViewChat/btnSend", "wait 0.2", "type hi [Ada]: welcome", "key enter", "wait 0.2"});
    state = ben.StateWhen([&](const nlohmann::json& s) { return HasLine(s, "Ben" + you, "hi [Ada]: welcome"); });
    EXPECT_TRUE(HasLine(state, "Ben" + you, "hi [Ada]: welcome")) << state.dump() << ben.Log();
    EXPECT_EQ(state.value("chatOnline", 0), 2) << state.dump();

    // Ada gets Ben's line live.
    state = ada.StateWhen([&](const nlohmann::json& s) { return HasLine(s, "Ben", "hi [Ada]: welcome"); });
    EXPECT_TRUE(HasLine(state, "Ben", "hi [Ada]: welcome")) << state.dump() << ada.Log();
    EXPECT_EQ(state.value("chatOnline", 0), 2) << state.dump();

    for (Player& p : players) {
        SCOPED_TRACE(p.name);
        p.game->Send("quit");
        EXPECT_EQ(p.game->Finish(std::chrono::seconds(30)), 0);
        std::istringstream log(p.Log());
        for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace Tessil::Testing::two_players_chat_run_test
