// The room service keeping a room's match: it checks every move by the game's
// rules, refuses the illegal ones to their sender, runs the turn clock and
// reports how each match ended. Against the real server on loopback, spoken to
// frame by frame; the turn clock is one the test advances.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RelayTestClient.h"
#include "services/relay/RelayServer.h"
#include "services/relay/wire/Position.h"

namespace services::relay::testing {
namespace {

using wire::ClientMessage;
using wire::ServerMessage;
using wire::Value;

constexpr const char* kKey = "relay-authority-key";
constexpr auto kMoveTime = 30s;
constexpr auto kGrace = 3s;

Tessil::Maps::Map MapOf(const std::string& name, const std::string& text,
                        Tessil::Maps::Map::Types type = Tessil::Maps::Map::Types::Squares) {
    auto parsed = Tessil::Maps::ParseMapText(name, type, {}, "", text);
    if (!parsed.map) throw std::runtime_error("test map " + name + ": " + parsed.error);
    return *parsed.map;
}

// The maps of these tests. "arena": Blue at (0,0), a brick at (2,0), a hole at (0,2), Red at
// (4,4). "fill": Blue's one copy takes both Red pieces and fills the board. "even": two moves
// fill it with two pieces each, a tie. "alone": Blue's copy takes Red's only piece.
std::vector<Tessil::Maps::Map> TestMaps() {
    return {MapOf("arena", "1.x..\n.....\ns....\n.....\n....2"), MapOf("fill", "1.\n22"),
            MapOf("even", "1x2\n.x."), MapOf("alone", "1.\n.2"),
            MapOf("hexes", "1...\n....\n....\n...2", Tessil::Maps::Map::Types::Hexagons)};
}

// A steady clock that moves only when the test says.
class ManualClock {
public:
    std::chrono::steady_clock::time_point Now() const { return base_ + std::chrono::milliseconds(ms_.load()); }
    void Advance(std::chrono::milliseconds by) { ms_ += by.count(); }

private:
    const std::chrono::steady_clock::time_point base_ = std::chrono::steady_clock::now();
    std::atomic<std::int64_t> ms_{0};
};

// What the service hands its listener, as it comes.
class Reports {
public:
    void Add(nlohmann::json report) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
        arrived_.notify_all();
    }
    nlohmann::json Await() {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, kPatience, [&] { return taken_ < reports_.size(); })) {
            ADD_FAILURE() << "no match report came";
            return {};
        }
        return reports_[taken_++];
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return reports_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<nlohmann::json> reports_;
    std::size_t taken_ = 0;
};

struct Match {
    std::unique_ptr<RelayTestClient> blue, red;
    std::string room;
    std::int32_t blueActor = 0, redActor = 0;
};

Value Cell(int x, int y) { return wire::PositionValue({x, y}); }

void Move(RelayTestClient& client, int fromX, int fromY, int toX, int toY) {
    client.Send(ClientMessage::RaiseEvent,
                {Value::Byte(3), Value::Byte(0), Value::Array({Cell(fromX, fromY), Cell(toX, toY)})});
}

void Raise(RelayTestClient& client, std::uint8_t code, Value payload) {
    client.Send(ClientMessage::RaiseEvent, {Value::Byte(code), Value::Byte(0), std::move(payload)});
}

// The next event the client gets must be this one (what came before it was refused or never sent).
void ExpectNextEvent(RelayTestClient& client, std::uint8_t code, std::int32_t sender, const std::string& what) {
    const wire::Message event = client.Await(ServerMessage::Event);
    EXPECT_EQ(event.fields.at(0).AsByte(), code) << what;
    EXPECT_EQ(event.fields.at(1).AsInt32(), sender) << what;
}

struct Ended {
    std::string end;
    std::int32_t winnerActor = 0;
    std::vector<std::int32_t> scores;
};

Ended AwaitEnded(RelayTestClient& client) {
    const wire::Message ended = client.Await(ServerMessage::MatchEnded);
    Ended result{ended.fields.at(0).Text(), ended.fields.at(1).AsInt32().value_or(-1), {}};
    for (const Value& score : ended.fields.at(2).Items()) result.scores.push_back(score.AsInt32().value_or(-1));
    return result;
}

class RelayAuthorityTest : public ::testing::Test {
protected:
    RelayAuthorityTest() : server(Settings()) { port = server.Start("127.0.0.1", 0); }

    RelaySettings Settings() {
        RelaySettings settings;
        settings.tokenKey = kKey;
        settings.threads = 2;
        settings.idleTimeout = 120s;
        settings.listInterval = 10ms;
        settings.maps = TestMaps();
        settings.moveTime = kMoveTime;
        settings.moveGrace = kGrace;
        settings.clock = [this] { return clock.Now(); };
        settings.onMatchFinished = [this](nlohmann::json report) { reports.Add(std::move(report)); };
        return settings;
    }

    std::unique_ptr<RelayTestClient> Player(const std::string& id) {
        auto client = std::make_unique<RelayTestClient>(port);
        client->SignIn(kKey, id, "1.0", "nick-" + id);
        return client;
    }

    // A room of two on the map: its creator plays Blue, the one who joins Red.
    Match Start(const std::string& map, const std::string& tag) {
        Match m;
        m.blue = Player("blue-" + tag);
        m.room = m.blue->CreateRoom(2, true, Value::Dictionary().Set("m", Value::String(map)), {"m"});
        m.red = Player("red-" + tag);
        m.red->Send(ClientMessage::JoinRoom, {Value::String(m.room)});
        const wire::Message joined = m.red->Await(ServerMessage::RoomJoined);
        m.redActor = joined.fields.at(5).AsInt32().value_or(0);
        m.blueActor = joined.fields.at(6).Items().at(0).Items().at(0).AsInt32().value_or(0);  // in order of entry
        m.blue->Await(ServerMessage::PlayerEntered);
        return m;
    }

    // Every message the client sent before this is handled once this returns: a connection's
    // messages are handled in order.
    static void Settle(RelayTestClient& client) {
        client.Send(ClientMessage::Ping);
        client.Await(ServerMessage::Pong);
    }

    ManualClock clock;
    Reports reports;
    RelayServer server;
    int port = 0;
};

TEST_F(RelayAuthorityTest, MovesAgainstTheRulesAreRefusedToTheSenderAlone) {
    struct Case {
        const char* what;
        bool byRed;
        Value payload;
        const char* reasonHas;
    };
    const auto move = [](int fx, int fy, int tx, int ty) { return Value::Array({Cell(fx, fy), Cell(tx, ty)}); };
    const std::vector<Case> cases = {
        {"a move out of turn", true, move(4, 4, 3, 3), "not your turn"},
        {"the enemy's piece", false, move(4, 4, 3, 3), "no piece of yours"},
        {"from an empty cell", false, move(1, 1, 2, 2), "no piece of yours"},
        {"into a brick", false, move(0, 0, 2, 0), "brick"},
        {"into a hole", false, move(0, 0, 0, 2), "hole"},
        {"off the board", false, move(0, 0, -1, 0), "off the board"},
        {"onto a taken cell", false, move(0, 0, 0, 0), "taken"},
        {"three cells away", false, move(0, 0, 3, 0), "neither a copy nor a jump"},
        {"not two positions", false, Value::Int32(5), "two positions"},
        {"one position", false, Value::Array({Cell(0, 0)}), "two positions"},
    };
    // Every match stays open to the end: a closed one ends as dropped.
    std::vector<Match> matches;
    for (const Case& c : cases) {
        Match& m = matches.emplace_back(Start("arena", std::to_string(matches.size())));
        RelayTestClient& sender = c.byRed ? *m.red : *m.blue;
        RelayTestClient& other = c.byRed ? *m.blue : *m.red;
        Raise(sender, 3, c.payload);
        const wire::Message refused = sender.Await(ServerMessage::EventRefused);
        EXPECT_EQ(refused.fields.at(0).AsByte(), 3) << c.what;
        EXPECT_NE(refused.fields.at(1).Text().find(c.reasonHas), std::string::npos)
            << c.what << ": " << refused.fields.at(1).Text();
        // An emote after it is the first event the other player gets.
        Raise(sender, 4, Value::Int32(1));
        ExpectNextEvent(other, 4, c.byRed ? m.redActor : m.blueActor, c.what);
    }
    // None of them ended a match.
    EXPECT_EQ(reports.Count(), 0u);
}

TEST_F(RelayAuthorityTest, LegalMovesAreForwardedAndTheBoardFollowsThem) {
    Match m = Start("arena", "legal");
    Move(*m.blue, 0, 0, 1, 1);  // a copy
    const wire::Message moved = m.red->Await(ServerMessage::Event);
    EXPECT_EQ(moved.fields.at(0).AsByte(), 3);
    EXPECT_EQ(moved.fields.at(1).AsInt32(), m.blueActor);
    ASSERT_EQ(moved.fields.at(2).Size(), 2u);
    EXPECT_EQ(wire::PositionOf(moved.fields.at(2).Items()[1]), (wire::WirePosition{1, 1}));
    // The turn passed: Blue may not move again, Red may, with a jump.
    Move(*m.blue, 1, 1, 2, 2);
    EXPECT_NE(m.blue->Await(ServerMessage::EventRefused).fields.at(1).Text().find("not your turn"), std::string::npos);
    Move(*m.red, 4, 4, 2, 2);  // a jump next to Blue's (1,1): takes it
    ExpectNextEvent(*m.blue, 3, m.redActor, "Red's jump");
    // (1,1) is Red's now; Blue's copy from (0,0) takes it back.
    Move(*m.blue, 1, 1, 1, 2);
    EXPECT_NE(m.blue->Await(ServerMessage::EventRefused).fields.at(1).Text().find("no piece of yours"),
              std::string::npos);
    Move(*m.blue, 0, 0, 1, 0);
    ExpectNextEvent(*m.red, 3, m.blueActor, "Blue's copy from its first cell");
    // The jump left (4,4) empty.
    Move(*m.red, 4, 4, 4, 3);
    EXPECT_NE(m.red->Await(ServerMessage::EventRefused).fields.at(1).Text().find("no piece of yours"),
              std::string::npos);
    // Selections, turns and emotes are the players' own business and pass as they are.
    Move(*m.red, 1, 1, 1, 2);
    EXPECT_NE(m.red->Await(ServerMessage::EventRefused).fields.at(1).Text().find("no piece of yours"),
              std::string::npos);
    Move(*m.red, 2, 2, 3, 3);
    ExpectNextEvent(*m.blue, 3, m.redActor, "Red's copy from the cell it kept");
    // Selections, turns and emotes are the players' own business and pass as they are.
    Raise(*m.red, 2, Value::Array({Value::Bool(true), Cell(9, 9)}));
    ExpectNextEvent(*m.blue, 2, m.redActor, "a selection");
    EXPECT_EQ(reports.Count(), 0u);
}

TEST_F(RelayAuthorityTest, HexagonMovesFollowTheStaggeredColumns) {
    // In column 1 (odd) a cell's side neighbours are rows Y-1 and Y: (1,0) is one step from
    // (0,0), and (1,1) too; (2,1) is a jump; on squares (1,2) would be a jump, here it is not.
    Match m = Start("hexes", "hex");
    Move(*m.blue, 0, 0, 2, 2);
    EXPECT_NE(m.blue->Await(ServerMessage::EventRefused).fields.at(1).Text().find("neither"), std::string::npos);
    Move(*m.blue, 0, 0, 2, 1);
    ExpectNextEvent(*m.red, 3, m.blueActor, "a jump two columns over");
}

TEST_F(RelayAuthorityTest, TheBoardEndsTheMatch) {
    struct Step {
        bool red;
        int fx, fy, tx, ty;
    };
    struct Case {
        const char* what;
        const char* map;
        std::vector<Step> steps;
        const char* end;
        bool redWins;
        std::vector<int> scores;
    };
    const std::vector<Case> cases = {
        {"a full board", "fill", {{false, 0, 0, 1, 0}}, "board_full", false, {4, 0}},
        {"a tie goes to Red", "even", {{false, 0, 0, 0, 1}, {true, 2, 0, 2, 1}}, "board_full", true, {2, 2}},
        {"the side to move has no move", "alone", {{false, 0, 0, 1, 0}}, "no_moves", false, {3, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Match m = Start(c.map, "board" + std::to_string(n++));
        for (const Step& s : c.steps) {
            Move(s.red ? *m.red : *m.blue, s.fx, s.fy, s.tx, s.ty);
            ExpectNextEvent(s.red ? *m.blue : *m.red, 3, s.red ? m.redActor : m.blueActor, c.what);
        }
        for (RelayTestClient* player : {m.blue.get(), m.red.get()}) {
            const Ended ended = AwaitEnded(*player);
            EXPECT_EQ(ended.end, c.end) << c.what;
            EXPECT_EQ(ended.winnerActor, c.redWins ? m.redActor : m.blueActor) << c.what;
            EXPECT_EQ(ended.scores, (std::vector<std::int32_t>{c.scores[0], c.scores[1]})) << c.what;
        }
        const nlohmann::json report = reports.Await();
        EXPECT_EQ(report["end"], c.end) << c.what;
        EXPECT_EQ(report["winner"], report["players"][c.redWins ? 1 : 0]["playerId"]) << c.what;
        EXPECT_EQ(report["scores"], nlohmann::json(c.scores)) << c.what;
        EXPECT_EQ(report["leaver"], "") << c.what;
        EXPECT_EQ(report["moves"].size(), c.steps.size()) << c.what;
        // After the end nothing more is played.
        Move(*m.red, 1, 1, 0, 1);
        EXPECT_NE(m.red->Await(ServerMessage::EventRefused).fields.at(1).Text().find("over"), std::string::npos)
            << c.what;
    }
}

TEST_F(RelayAuthorityTest, TheReportNamesThePlayersTheMapAndEveryMove) {
    Match m = Start("even", "report");
    Move(*m.blue, 0, 0, 0, 1);
    ExpectNextEvent(*m.red, 3, m.blueActor, "Blue's move");
    Move(*m.red, 2, 0, 2, 1);
    const nlohmann::json report = reports.Await();
    EXPECT_EQ(report["matchId"].get<std::string>().size(), 32u);
    EXPECT_EQ(report["room"], m.room);
    EXPECT_EQ(report["map"], "even");
    EXPECT_EQ(report["players"], nlohmann::json::parse(R"([{"playerId":"blue-report","side":0},
                                                           {"playerId":"red-report","side":1}])"));
    EXPECT_EQ(report["moves"], nlohmann::json::parse(R"([{"from":[0,0],"to":[0,1],"side":0},
                                                         {"from":[2,0],"to":[2,1],"side":1}])"));
    EXPECT_EQ(report["winner"], "red-report");
    EXPECT_LE(report["startedAt"].get<std::int64_t>(), report["endedAt"].get<std::int64_t>());
    EXPECT_GT(report["startedAt"].get<std::int64_t>(), 1600000000);
    // Another match of the same two gets another id.
    Match again = Start("even", "report2");
    Raise(*again.blue, 0, Value::Int32(2));
    EXPECT_NE(reports.Await()["matchId"], report["matchId"]);
}

TEST_F(RelayAuthorityTest, TheSideToMoveLosesWhenItsClockRunsOut) {
    Match m = Start("arena", "clock");
    // Within the grace past the turn's time a move still counts: the games start their clocks
    // only when the turn message is back.
    clock.Advance(kMoveTime + kGrace / 2);
    Move(*m.blue, 0, 0, 1, 1);
    ExpectNextEvent(*m.red, 3, m.blueActor, "a move within the grace");
    // Red's turn runs out.
    clock.Advance(kMoveTime + kGrace);
    for (RelayTestClient* player : {m.blue.get(), m.red.get()}) {
        const Ended ended = AwaitEnded(*player);
        EXPECT_EQ(ended.end, "timeout");
        EXPECT_EQ(ended.winnerActor, m.blueActor);
        EXPECT_EQ(ended.scores, (std::vector<std::int32_t>{2, 0}));  // the loser shows nothing
    }
    const nlohmann::json report = reports.Await();
    EXPECT_EQ(report["end"], "timeout");
    EXPECT_EQ(report["leaver"], "red-clock");
    EXPECT_EQ(report["winner"], "blue-clock");
    EXPECT_EQ(report["scores"], nlohmann::json({2, 0}));
    Move(*m.red, 4, 4, 3, 3);
    EXPECT_NE(m.red->Await(ServerMessage::EventRefused).fields.at(1).Text().find("over"), std::string::npos);
}

TEST_F(RelayAuthorityTest, APlayerWhoLeavesLoses) {
    struct Case {
        const char* what;
        bool byCancel;  // the game's cancel; otherwise the room is left without one
    };
    for (const Case c : {Case{"the cancel", true}, Case{"leaving the room", false}}) {
        Match m = Start("arena", c.byCancel ? "cancel" : "leave");
        Move(*m.blue, 0, 0, 1, 1);
        ExpectNextEvent(*m.red, 3, m.blueActor, c.what);
        if (c.byCancel) Raise(*m.red, 0, Value::Int32(1));
        else m.red->Send(ClientMessage::LeaveRoom, {Value::Bool(true)});
        // Blue hears the cancel either way, from Red: its game ends the match as Red's leave.
        const wire::Message cancel = m.blue->Await(ServerMessage::Event);
        EXPECT_EQ(cancel.fields.at(0).AsByte(), 0) << c.what;
        EXPECT_EQ(cancel.fields.at(1).AsInt32(), m.redActor) << c.what;
        EXPECT_EQ(cancel.fields.at(2).AsInt32(), 1) << c.what;
        const Ended ended = AwaitEnded(*m.blue);
        EXPECT_EQ(ended.end, "left") << c.what;
        EXPECT_EQ(ended.winnerActor, m.blueActor) << c.what;
        EXPECT_EQ(ended.scores, (std::vector<std::int32_t>{2, 0})) << c.what;
        const nlohmann::json report = reports.Await();
        EXPECT_EQ(report["end"], "left") << c.what;
        EXPECT_EQ(report["leaver"], report["players"][1]["playerId"]) << c.what;
        EXPECT_EQ(report["winner"], report["players"][0]["playerId"]) << c.what;
    }
}

TEST_F(RelayAuthorityTest, ACancelNamingTheSenderAsWinnerIsRefused) {
    Match m = Start("arena", "claim");
    for (const Value& payload : {Value::Int32(1), Value::Int32(7), Value::String("2")}) {
        Raise(*m.blue, 0, payload);
        EXPECT_EQ(m.blue->Await(ServerMessage::EventRefused).fields.at(0).AsByte(), 0);
    }
    Raise(*m.blue, 4, Value::Int32(3));
    ExpectNextEvent(*m.red, 4, m.blueActor, "the emote after the refused cancels");
    Settle(*m.blue);
    EXPECT_EQ(reports.Count(), 0u);
}

TEST_F(RelayAuthorityTest, LeavingAsTheClockRunsOutIsTheTimeOut) {
    // Both games end a turn whose time ran out by themselves and leave the room; whoever leaves
    // first, the side to move lost by the clock.
    Match m = Start("arena", "late");
    clock.Advance(kMoveTime);
    m.red->Send(ClientMessage::LeaveRoom, {Value::Bool(true)});
    EXPECT_EQ(AwaitEnded(*m.blue).end, "timeout");
    const nlohmann::json report = reports.Await();
    EXPECT_EQ(report["end"], "timeout");
    EXPECT_EQ(report["leaver"], "blue-late");
    EXPECT_EQ(report["winner"], "red-late");
}

TEST_F(RelayAuthorityTest, ADroppedPlayerLosesWhenItsClockRunsOut) {
    Match m = Start("arena", "drop");
    m.red->Drop();
    const wire::Message left = m.blue->Await(ServerMessage::PlayerLeft);
    EXPECT_EQ(left.fields.at(0).AsInt32(), m.redActor);
    EXPECT_EQ(left.fields.at(1).AsBool(), false);  // not inactive: the connection was lost
    // Blue plays on, as its game does; the match waits for the dropped side's clock.
    Move(*m.blue, 0, 0, 1, 1);
    Settle(*m.blue);
    EXPECT_EQ(reports.Count(), 0u);
    clock.Advance(kMoveTime + kGrace);
    const Ended ended = AwaitEnded(*m.blue);
    EXPECT_EQ(ended.end, "dropped");
    EXPECT_EQ(ended.winnerActor, m.blueActor);
    const nlohmann::json report = reports.Await();
    EXPECT_EQ(report["end"], "dropped");
    EXPECT_EQ(report["leaver"], "red-drop");
    EXPECT_EQ(report["winner"], "blue-drop");
    EXPECT_EQ(report["moves"].size(), 1u);
}

TEST_F(RelayAuthorityTest, TheDroppedSideToMoveLosesAtItsDeadlineAndBothGoneEndsAtOnce) {
    {
        Match m = Start("arena", "dropturn");
        m.blue->Drop();
        m.red->Await(ServerMessage::PlayerLeft);
        clock.Advance(kMoveTime + kGrace);
        EXPECT_EQ(AwaitEnded(*m.red).end, "dropped");
        const nlohmann::json report = reports.Await();
        EXPECT_EQ(report["leaver"], "blue-dropturn");
        EXPECT_EQ(report["winner"], "red-dropturn");
    }
    {
        Match m = Start("arena", "bothgone");
        m.red->Drop();
        m.blue->Await(ServerMessage::PlayerLeft);
        m.blue->Drop();
        const nlohmann::json report = reports.Await();
        EXPECT_EQ(report["end"], "dropped");
        EXPECT_EQ(report["leaver"], "blue-bothgone");  // the side to move
    }
}

TEST_F(RelayAuthorityTest, ADroppedPlayerBackWithinItsClockGetsItsSeatAndTheBoard) {
    Match m = Start("arena", "back");
    Move(*m.blue, 0, 0, 1, 1);
    ExpectNextEvent(*m.red, 3, m.blueActor, "Blue's copy");
    m.red->Drop();
    m.blue->Await(ServerMessage::PlayerLeft);
    // Nobody searching is matched into the place the dropped player left.
    auto searcher = Player("searcher-back");
    searcher->SendMatchRoom(-1, 0, "arena");
    EXPECT_TRUE(searcher->AwaitMatched().created);
    auto back = Player("red-back");
    back->Send(ClientMessage::JoinRoom, {Value::String(m.room)});
    const std::int32_t backActor = back->Await(ServerMessage::RoomJoined).fields.at(5).AsInt32().value_or(0);
    const wire::Message resumed = back->Await(ServerMessage::MatchResumed);
    EXPECT_EQ(resumed.fields.at(0).AsInt32(), 1);  // Red
    EXPECT_EQ(resumed.fields.at(1).AsInt32(), 1);  // to move
    EXPECT_EQ(resumed.fields.at(2).AsInt32(), std::chrono::milliseconds(kMoveTime).count());
    std::vector<std::string> rows;
    for (const Value& row : resumed.fields.at(3).Items()) rows.push_back(row.Text());
    EXPECT_EQ(rows, (std::vector<std::string>{"1.x..", ".1...", "s....", ".....", "....2"}));
    EXPECT_EQ(m.blue->Await(ServerMessage::PlayerEntered).fields.at(1).Text(), "red-back");
    Move(*back, 4, 4, 3, 3);
    ExpectNextEvent(*m.blue, 3, backActor, "the returned player's move");
    Settle(*back);
    EXPECT_EQ(reports.Count(), 0u);
}

TEST_F(RelayAuthorityTest, ADroppedPlayerBackAfterItsClockFindsTheMatchOver) {
    Match m = Start("arena", "late-back");
    m.blue->Drop();
    m.red->Await(ServerMessage::PlayerLeft);
    clock.Advance(kMoveTime + kGrace);
    EXPECT_EQ(reports.Await()["end"], "dropped");
    auto back = Player("blue-late-back");
    back->Send(ClientMessage::JoinRoom, {Value::String(m.room)});
    Move(*back, 0, 0, 1, 1);
    for (;;) {
        const auto message = back->Next();
        ASSERT_TRUE(message);
        EXPECT_NE(message->type, static_cast<std::uint8_t>(ServerMessage::MatchResumed));
        if (message->type != static_cast<std::uint8_t>(ServerMessage::EventRefused)) continue;
        EXPECT_NE(message->fields.at(1).Text().find("over"), std::string::npos);
        break;
    }
}

TEST_F(RelayAuthorityTest, RoomsOutsideTheKnownMapsAreNoMatches) {
    // A room without a map is no match: its events pass unread, as they always did.
    auto a = Player("plain-a");
    const std::string plain = a->CreateRoom(2, true, Value::Dictionary(), {});
    auto b = Player("plain-b");
    b->Send(ClientMessage::JoinRoom, {Value::String(plain)});
    b->Await(ServerMessage::RoomJoined);
    Raise(*b, 3, Value::Int32(5));
    EXPECT_EQ(a->Await(ServerMessage::Event).fields.at(0).AsByte(), 3);
    // A room naming a map the service does not know plays no unchecked moves.
    Match m = Start("nowhere", "unknown");
    Move(*m.blue, 0, 0, 1, 1);
    EXPECT_NE(m.blue->Await(ServerMessage::EventRefused).fields.at(1).Text().find("map"), std::string::npos);
    // Nor does one whose match has not started.
    auto alone = Player("alone");
    alone->CreateRoom(2, true, Value::Dictionary().Set("m", Value::String("arena")), {"m"});
    Move(*alone, 0, 0, 1, 1);
    EXPECT_NE(alone->Await(ServerMessage::EventRefused).fields.at(1).Text().find("not started"), std::string::npos);
}

}  // namespace
}  // namespace services::relay::testing
