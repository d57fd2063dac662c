// Two players' games against one bacteria-server (its back-end and its
// room service), each driven through its standard input as a player would:
// both ask for an online match, find each other and play on the same board.
// A whole match: both boards equal after every move, the same winner, the
// fee and the reward in both balances, the result in both statistics. Then
// the ways a match ends early: one leaves, one stops moving, one is killed
// (and pays for it once at its next sign-in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing::online_match_run_test {
namespace {

using services::testing::RunServerBinary;
using services::testing::ServerProcess;

constexpr auto kLineLimit = std::chrono::seconds(60);

struct Player {
    std::string label;
    std::string dataDir;
    std::string errPath;
    std::unique_ptr<GameProcess> game;

    nlohmann::json StateAfter(const std::vector<std::string>& commands) { return game->StateAfter(commands, kLineLimit); }

    std::string Log() const { return services::testing::ReadFile(errPath); }
};

// One server with its back-end and room service on free ports, and the title data the tests need.
class OnlineMatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        serverData = (folder.path() / "server").string();
        // Short turns, so a test of the clock takes seconds.
        const auto set = RunServerBinary({"admin", "--data-dir", serverData, "title-data", "set", "online_move_time",
                                          std::to_string(moveTime)});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data-dir", serverData, "--port", "0", "--relay-port", "0", "--maps",
                                     std::string(BACTERIA_TESTS_DIR) + "/scripts/assets/Maps/Default"},
            (folder.path() / "server.log").string());
        const std::string prefix = "backend listening on http://127.0.0.1:";
        ASSERT_EQ(server->firstLine().rfind(prefix, 0), 0u) << server->firstLine();
        address = "127.0.0.1:" + std::to_string(std::atoi(server->firstLine().c_str() + prefix.size()));
    }

    Player Start(const std::string& label, const std::string& map = "Mini") {
        Player p{label, (folder.path() / label).string(), (folder.path() / (label + ".err")).string(), nullptr};
        p.game = std::make_unique<GameProcess>(
            std::vector<std::string>{"--server", address, "--script", "-", "--data-dir", p.dataDir, "--assets",
                                     std::string(BACTERIA_TESTS_DIR) + "/scripts/assets", "--online-map", map, "--map", map, "--lang", "eng"},
            folder.path().string(), p.errPath);
        return p;
    }

    // Signed in on the home screen (from the match the run starts with, which keeps the tutorial of a
    // first run away), with the server's starting coins.
    nlohmann::json SignIn(Player& p, bool newPlayer = true) {
        std::vector<std::string> commands = {"wait-state signedIn true 30", "press btnPause", "wait 0.5",
                                             "press DialogPause/btnHome", "until ViewHome 5"};
        if (newPlayer) commands.push_back("wait-state balance 500 10");
        return p.StateAfter(commands);
    }

    // The first asks and waits in its own room; the second joins it; both are then in the match.
    void Meet(Player& blue, Player& red) {
        auto state = blue.StateAfter({"press btnOnline", "wait-state inRoom true 20"});
        ASSERT_EQ(state.value("inRoom", false), true) << state.dump() << blue.Log();
        EXPECT_EQ(state["screen"], "ViewGameFinder");
        state = red.StateAfter({"press btnOnline", "wait-state screen ViewOverlay 20"});
        ASSERT_EQ(state["screen"], "ViewOverlay") << state.dump() << red.Log();
        state = blue.StateAfter({"wait-state screen ViewOverlay 20"});
        ASSERT_EQ(state["screen"], "ViewOverlay") << state.dump() << blue.Log();
    }

    // The statistics the server keeps for a player, as the operator's command prints them.
    std::string ServerPlayer(const std::string& id) {
        return RunServerBinary({"admin", "--data-dir", serverData, "player", id}).out;
    }

    int moveTime = 8;  // seconds of a turn
    TempDir folder;
    std::string serverData;
    std::unique_ptr<ServerProcess> server;
    std::string address;
};

// A move of one of side's bacteria on a square board: a copy to an empty cell around it, else a
// jump to one two cells away; none when it has neither.
std::optional<std::pair<std::string, std::string>> AMove(const nlohmann::json& board, char side) {
    const auto at = [&](int x, int y) -> char {
        if (y < 0 || y >= static_cast<int>(board.size())) return 'x';
        const std::string row = board[static_cast<size_t>(y)];
        return x < 0 || x >= static_cast<int>(row.size()) ? 'x' : row[static_cast<size_t>(x)];
    };
    for (int reach : {1, 2})
        for (int y = 0; y < static_cast<int>(board.size()); ++y)
            for (int x = 0; x < static_cast<int>(board[static_cast<size_t>(y)].get<std::string>().size()); ++x) {
                if (at(x, y) != side) continue;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                        if (std::max(std::abs(dx), std::abs(dy)) == reach && at(x + dx, y + dy) == '-')
                            return std::make_pair(std::to_string(x) + "," + std::to_string(y),
                                                  std::to_string(x + dx) + "," + std::to_string(y + dy));
            }
    return std::nullopt;
}

TEST_F(OnlineMatchRunTest, AWholeMatchPlaysTheSameOnBothDevicesAndBothAreScored) {
    Player ada = Start("Ada"), ben = Start("Ben");
    const auto adaStart = SignIn(ada), benStart = SignIn(ben);
    ASSERT_EQ(adaStart.value("signedIn", false), true) << adaStart.dump() << ada.Log();
    ASSERT_EQ(benStart.value("signedIn", false), true) << benStart.dump() << ben.Log();
    Meet(ada, ben);

    auto a = ada.StateAfter({}), b = ben.StateAfter({});
    EXPECT_EQ(a["playerType"], "Blue") << "the room's creator moves first";
    EXPECT_EQ(b["playerType"], "Red");
    EXPECT_EQ(a["opponentId"], benStart["playerId"]);
    EXPECT_EQ(b["opponentId"], adaStart["playerId"]);
    EXPECT_EQ(a["opponentName"], benStart["nickname"]);
    EXPECT_EQ(b["opponentName"], adaStart["nickname"]);
    EXPECT_EQ(a["map"], "Mini");
    EXPECT_EQ(b["map"], "Mini");

    int moves = 0;
    while (!a.value("ended", true) && moves < 40) {
        ASSERT_EQ(a["board"], b["board"]) << "after " << moves << " moves";
        ASSERT_EQ(a["turn"], b["turn"]);
        const bool blueMoves = a["turn"] == "Blue";
        Player& mover = blueMoves ? ada : ben;
        const auto move = AMove(a["board"], blueMoves ? '1' : '2');
        ASSERT_TRUE(move) << "the side to move has a move, or the match would have ended: " << a.dump();
        const std::string turn = a["turn"];
        mover.StateAfter({"cell " + move->first, "cell " + move->second});
        ++moves;
        // Both devices pass the turn (or end the match) on their own.
        for (int tries = 0; tries < 50; ++tries) {
            a = ada.StateAfter({"wait 0.1"});
            b = ben.StateAfter({"wait 0.1"});
            const bool passed = [&](const nlohmann::json& s) { return s.value("ended", false) || s["turn"] != turn; }(a);
            if (passed && (b.value("ended", false) || b["turn"] != turn) && a["board"] == b["board"]) break;
        }
    }
    ASSERT_TRUE(a.value("ended", false)) << a.dump() << ada.Log();
    ASSERT_TRUE(b.value("ended", false)) << b.dump() << ben.Log();
    EXPECT_EQ(a["board"], b["board"]);
    EXPECT_FALSE(a.value("cancelled", true));
    EXPECT_EQ(a["lastWinner"], b["lastWinner"]);
    EXPECT_EQ(a["screen"], "ViewGameover");

    // The fee (40) at the start, then 40 for the winner and 25 for the loser.
    const bool adaWon = a["lastWinner"] == "Blue";
    Player& winner = adaWon ? ada : ben;
    Player& loser = adaWon ? ben : ada;
    const auto w = winner.StateAfter({"wait-state balance 500 10", "wait-state rank 7 10"});
    const auto l = loser.StateAfter({"wait-state balance 485 10", "wait-state rank 0 10"});
    EXPECT_EQ(w["balance"], 500) << winner.Log();
    EXPECT_EQ(l["balance"], 485) << loser.Log();
    EXPECT_EQ(w["rank"], 7) << "equal ranks: 7 points";
    const std::string winnerRecord = ServerPlayer(w["playerId"]);
    const std::string loserRecord = ServerPlayer(l["playerId"]);
    EXPECT_NE(winnerRecord.find("wins 1,"), std::string::npos) << winnerRecord;
    EXPECT_NE(winnerRecord.find("rank 7,"), std::string::npos) << winnerRecord;
    EXPECT_NE(loserRecord.find("loses 1,"), std::string::npos) << loserRecord;
    EXPECT_NE(loserRecord.find("rank 0,"), std::string::npos) << loserRecord << "a loss never goes below 0";

    // A paid online match offers the extra coins' video: as much again as the match paid, once.
    const auto extra = winner.StateAfter({"press ViewGameover/btnMoreCoins", "wait-state video rewardedgameover 5",
                                          "wait-state balance 540 30"});
    EXPECT_EQ(extra["balance"], 540) << extra.dump() << winner.Log();

    for (Player* p : {&ada, &ben}) {
        p->game->Send("quit");
        EXPECT_EQ(p->game->Finish(std::chrono::seconds(30)), 0);
        std::istringstream log(p->Log());
        for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("error:", 0), 0u) << p->label << ": " << line;
    }
}

TEST_F(OnlineMatchRunTest, PlayersWhoPressOnlineAtTheSameMomentMeet) {
    // Two pairs' worth of players, all pressing Online before any has an answer: none may be left
    // waiting in a room of its own.
    std::vector<Player> players;
    for (const char* label : {"Ada", "Ben", "Cid", "Dee"}) players.push_back(Start(label));
    std::map<std::string, std::string> labelOf;
    for (Player& p : players) {
        const auto state = SignIn(p);
        ASSERT_EQ(state.value("signedIn", false), true) << state.dump() << p.Log();
        labelOf[state.value("playerId", "")] = p.label;
    }
    // A game runs its frames while it carries out a command: all are given theirs before any
    // answer is read, so the four run side by side.
    for (Player& p : players)
        for (const char* command : {"press btnOnline", "wait-state screen ViewOverlay 30", "state"}) p.game->Send(command);
    std::map<std::string, std::string> opponentOf;
    std::map<std::string, std::string> sideOf;
    for (Player& p : players) {
        const auto line = p.game->ReadLine(kLineLimit);
        const auto state = line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
        ASSERT_TRUE(state.is_object()) << p.label << ": " << p.Log();
        ASSERT_EQ(state["screen"], "ViewOverlay") << p.label << ": " << state.dump() << p.Log();
        opponentOf[p.label] = labelOf[state.value("opponentId", "")];
        sideOf[p.label] = state.value("playerType", "");
    }
    for (const auto& [label, opponent] : opponentOf) {
        ASSERT_FALSE(opponent.empty()) << label;
        EXPECT_EQ(opponentOf[opponent], label) << label << " and " << opponent << " play each other";
        EXPECT_NE(sideOf[label], sideOf[opponent]) << label;
    }
}

// The ways a match ends early, each on a server of its own (so they run side by side), with turns
// of 5 s so the clock ends a match in seconds.
class OnlineEarlyEndRunTest : public OnlineMatchRunTest {
protected:
    void SetUp() override {
        moveTime = 5;
        OnlineMatchRunTest::SetUp();
    }
    // Both met in a match; blue created the room.
    void Pair(const std::string& name) {
        blue = std::make_unique<Player>(Start(name + "Blue"));
        red = std::make_unique<Player>(Start(name + "Red"));
        ASSERT_EQ(SignIn(*blue).value("signedIn", false), true) << blue->Log();
        ASSERT_EQ(SignIn(*red).value("signedIn", false), true) << red->Log();
        Meet(*blue, *red);
    }
    // The match ended early with winner, and the game-over screen says why (note: the text's id, or
    // nothing for the player who left and knows it).
    void ExpectEnd(Player& p, const char* winner, const char* note) {
        SCOPED_TRACE(p.label);
        const auto end = p.StateAfter({"wait-state ended true 20"});
        EXPECT_EQ(end.value("ended", false), true) << end.dump() << p.Log();
        EXPECT_EQ(end.value("cancelled", false), true);
        EXPECT_EQ(end["lastWinner"], winner);
        EXPECT_EQ(end["screen"], "ViewGameover");
        EXPECT_EQ(end.value("gameoverNote", ""), note) << end.dump();
    }
    std::unique_ptr<Player> blue, red;
};

TEST_F(OnlineEarlyEndRunTest, TheLeaversOpponentWinsOnBoth) {
    Pair("leave");
    // Red confirms the leave dialog while Blue thinks.
    const auto state = red->StateAfter({"press btnPause", "wait 0.5"});
    EXPECT_EQ(state["message"], "warning_online_quit") << state.dump();
    red->StateAfter({"press DialogCustom/btnOk", "wait 0.2"});
    ExpectEnd(*blue, "Blue", "gameover_enemy_left");
    ExpectEnd(*red, "Blue", "");
}

TEST_F(OnlineEarlyEndRunTest, TheClockEndsAMatchNobodyMovesOnOnBoth) {
    Pair("idle");
    // Blue's turn runs out on both devices: Red wins.
    ExpectEnd(*blue, "Red", "gameover_time_out");
    ExpectEnd(*red, "Red", "gameover_enemy_time_out");
}

TEST_F(OnlineEarlyEndRunTest, AKilledPlayerLosesByTheClockAndPaysOnceAtItsNextSignIn) {
    Pair("kill");
    // Blue moves; Red's app is stopped on its turn, so Blue's clock ends the match there.
    const auto move = AMove(blue->StateAfter({})["board"], '1');
    ASSERT_TRUE(move);
    auto state = blue->StateAfter({"cell " + move->first, "cell " + move->second, "wait-state turn Red 5"});
    ASSERT_EQ(state["turn"], "Red") << state.dump();
    const std::string killedId = red->StateAfter({})["playerId"];
    red->game->Kill();
    // The room service tells Blue at once; the clock still ends the match, which says why.
    state = blue->StateAfter({"wait-state enemyLost true 10"});
    EXPECT_EQ(state.value("enemyLost", false), true) << state.dump() << blue->Log();
    EXPECT_EQ(state.value("ended", true), false) << "the clock, not the departure, ends the match";
    ExpectEnd(*blue, "Blue", "gameover_enemy_disconnected");

    // Its next launch pays for the abandoned match: a game left (its rank of 0 stays 0).
    Player again = Start("killRed");
    ASSERT_EQ(SignIn(again, false).value("signedIn", false), true) << again.Log();
    // The player is told what the abandoned match cost (its rank of 0 loses nothing more).
    const auto told = again.StateAfter({"wait-state notices [\"You left an online match: 0 rank points\"] 10"});
    EXPECT_EQ(told.value("notices", nlohmann::json::array()), nlohmann::json::array({"You left an online match: 0 rank points"}))
        << told.dump() << again.Log();
    std::string record;
    // The launch reports the abandoned match on its own time: poll the server's record, with a
    // safety net far beyond any machine's pace.
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
         record.find("games left 1") == std::string::npos && std::chrono::steady_clock::now() < giveUp;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the poll, not the wait
        record = ServerPlayer(killedId);
    }
    EXPECT_NE(record.find("games left 1"), std::string::npos) << record << again.Log();
    again.game->Send("quit");
    EXPECT_EQ(again.game->Finish(std::chrono::seconds(30)), 0);
    // Once: the launch after that finds nothing left to pay.
    Player third = Start("killRed");
    ASSERT_EQ(SignIn(third, false).value("signedIn", false), true);
    third.StateAfter({"wait 1"});
    record = ServerPlayer(killedId);
    EXPECT_NE(record.find("games left 1"), std::string::npos) << record;
    third.game->Send("quit");
    EXPECT_EQ(third.game->Finish(std::chrono::seconds(30)), 0);
}

}  // namespace
}  // namespace Tessil::Testing::online_match_run_test
