// The room service pairing players itself (MatchRoom), against the real
// server on loopback, spoken to frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RelayTestClient.h"
#include "services/relay/RelayServer.h"

namespace services::relay::testing::relay_match_test {
namespace {

using wire::ClientMessage;
using wire::RoomError;
using wire::ServerMessage;
using wire::Value;

constexpr const char* kKey = "relay-match-key";

class RelayMatchTest : public ::testing::Test {
protected:
    RelayMatchTest() : server(Settings()) { port = server.Start("127.0.0.1", 0); }

    static RelaySettings Settings() {
        RelaySettings settings;
        settings.tokenKey = kKey;
        settings.threads = 2;
        settings.listInterval = 20ms;
        settings.maxConnectionsPerAddress = 64;
        return settings;
    }

    std::unique_ptr<RelayTestClient> Player(const std::string& id, const std::string& version = "1.0") {
        auto client = std::make_unique<RelayTestClient>(port);
        client->SignIn(kKey, id, version, "nick-" + id);
        return client;
    }

    // A room of the game's shape opened the plain way, as a client without MatchRoom does.
    static std::string OpenPlain(RelayTestClient& client, std::optional<int> rank, bool withMap = true,
                                 bool visible = true) {
        Value properties = Value::Dictionary();
        if (withMap) properties.Set("m", Value::String("map-1"));
        if (rank) properties.Set("r", Value::Int32(*rank));
        return client.CreateRoom(2, visible, std::move(properties), {"m", "r"});
    }

    RelayServer server;
    int port = 0;
};

TEST_F(RelayMatchTest, PlayersSearchingAtTheSameMomentAllEndPaired) {
    // Every one asks before any answer is read: the service settles each search in one step, so
    // none can open a room while another waits in one that would do.
    constexpr int kPairs = 12;
    std::vector<std::unique_ptr<RelayTestClient>> players;
    for (int i = 0; i < 2 * kPairs; ++i) players.push_back(Player("p" + std::to_string(i)));
    for (auto& player : players) player->SendMatchRoom(-1, 7);
    std::map<std::string, int> seats;
    int opened = 0;
    for (auto& player : players) {
        const auto matched = player->AwaitMatched();
        ASSERT_FALSE(matched.room.empty());
        ++seats[matched.room];
        opened += matched.created ? 1 : 0;
        EXPECT_EQ(matched.players, matched.created ? 1 : 2);
    }
    EXPECT_EQ(opened, kPairs);
    EXPECT_EQ(seats.size(), static_cast<std::size_t>(kPairs));
    for (const auto& [room, players_in] : seats) EXPECT_EQ(players_in, 2) << room;
}

TEST_F(RelayMatchTest, ASearchJoinsTheBestQualifyingRoomOrOpensOne) {
    struct Room {
        std::optional<int> rank;
        bool withMap = true;
        bool visible = true;
        std::string version = "";  // empty: the searcher's
    };
    struct Case {
        const char* what;
        std::vector<Room> waiting;
        int rank;
        int maxRankDifference;
        int expected;  // the index of the room joined, or -1: a room of its own
    };
    const std::vector<Case> cases = {
        {"the farthest rank first", {{10}, {50}}, 12, -1, 1},
        {"equal distance: the oldest", {{20}, {4}}, 12, -1, 0},
        {"a room without a rank counts 0", {{std::nullopt}, {3}}, 12, -1, 0},
        {"no map", {{50, false}}, 12, -1, -1},
        {"hidden", {{50, true, false}}, 12, -1, -1},
        {"another version", {{50, true, true, "2.0"}}, 12, -1, -1},
        {"past the rank limit", {{50}}, 12, 20, -1},
        {"within the rank limit", {{50}, {30}}, 12, 20, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A version of each case's own keeps the cases apart.
        const std::string version = "c" + std::to_string(n++);
        std::vector<std::unique_ptr<RelayTestClient>> creators;
        std::vector<std::string> names;
        for (const Room& room : c.waiting) {
            creators.push_back(Player("w" + std::to_string(creators.size()) + version,
                                      room.version.empty() ? version : room.version + version));
            names.push_back(OpenPlain(*creators.back(), room.rank, room.withMap, room.visible));
        }
        auto searcher = Player("s" + version, version);
        searcher->SendMatchRoom(c.maxRankDifference, c.rank);
        const auto matched = searcher->AwaitMatched();
        if (c.expected < 0) {
            EXPECT_TRUE(matched.created) << c.what;
            EXPECT_EQ(matched.players, 1) << c.what;
            continue;
        }
        EXPECT_FALSE(matched.created) << c.what;
        EXPECT_EQ(matched.room, names[static_cast<std::size_t>(c.expected)]) << c.what;
        const auto entered = creators[static_cast<std::size_t>(c.expected)]->Await(ServerMessage::PlayerEntered);
        EXPECT_EQ(entered.fields.at(1).Text(), "s" + version) << c.what;
    }
}

TEST_F(RelayMatchTest, PlayersWaitingInRoomsOfTheirOwnAreBroughtTogether) {
    // A waiting opener is moved at the moment a plain room it accepts is opened.
    {
        auto searcher = Player("searcher", "plain");
        searcher->SendMatchRoom(-1, 5);
        ASSERT_TRUE(searcher->AwaitMatched().created);
        auto older = Player("older", "plain");
        const std::string room = OpenPlain(*older, 9);
        const auto moved = searcher->AwaitMatched();
        EXPECT_FALSE(moved.created);
        EXPECT_EQ(moved.room, room);
        EXPECT_EQ(moved.players, 2);
        EXPECT_EQ(older->Await(ServerMessage::PlayerEntered).fields.at(1).Text(), "searcher");
    }
    // Two openers apart while one room was hidden: the service's timer pairs them once it shows,
    // the newer one moving into the older one's room.
    {
        auto first = Player("first", "timer");
        first->SendMatchRoom(-1, 5);
        const auto own = first->AwaitMatched();
        ASSERT_TRUE(own.created);
        first->Send(ClientMessage::SetRoomVisible, {Value::Bool(false)});
        // One connection's messages are handled in order: the answer to a ping says the room is hidden.
        first->Send(ClientMessage::Ping, {});
        first->Await(ServerMessage::Pong);
        auto second = Player("second", "timer");
        second->SendMatchRoom(-1, 5);
        ASSERT_TRUE(second->AwaitMatched().created);
        first->Send(ClientMessage::SetRoomVisible, {Value::Bool(true)});
        const auto moved = second->AwaitMatched();
        EXPECT_FALSE(moved.created);
        EXPECT_EQ(moved.room, own.room);
        EXPECT_EQ(first->Await(ServerMessage::PlayerEntered).fields.at(1).Text(), "second");
    }
}

TEST_F(RelayMatchTest, OpenersWhoDoNotAcceptEachOtherStayApart) {
    // The first accepts no rank but its own; the second would take it, but both must agree.
    auto watcher = Player("watcher", "apart");
    watcher->Send(ClientMessage::JoinLobby);
    watcher->Await(ServerMessage::LobbyJoined);
    auto strict = Player("strict", "apart");
    strict->SendMatchRoom(0, 10);
    ASSERT_TRUE(strict->AwaitMatched().created);
    auto loose = Player("loose", "apart");
    loose->SendMatchRoom(-1, 20);
    ASSERT_TRUE(loose->AwaitMatched().created);
    // The timer pairs before it lists: a list of both rooms still waiting is the proof it left them.
    for (;;) {
        const auto list = watcher->Await(ServerMessage::RoomList);
        int waiting = 0;
        for (const Value& room : list.fields.at(1).Items()) waiting += room.Items().at(3).AsByte() == 1 ? 1 : 0;
        if (list.fields.at(1).Size() == 2) {
            EXPECT_EQ(waiting, 2);
            break;
        }
    }
    // A third whom both accept takes the farther rank: the looser one's room.
    auto third = Player("third", "apart");
    third->SendMatchRoom(-1, 10);
    const auto matched = third->AwaitMatched();
    EXPECT_FALSE(matched.created);
    EXPECT_EQ(loose->Await(ServerMessage::PlayerEntered).fields.at(1).Text(), "third");
}

TEST_F(RelayMatchTest, RefusedSearchesSayWhy) {
    auto player = Player("p");
    player->Send(ClientMessage::MatchRoom,
                 {Value::Int32(-1), Value::Array(), Value::String("r"), Value::Byte(0), Value::Bool(true),
                  Value::Bool(true), Value::Dictionary(), Value::Array()});
    auto failed = player->Await(ServerMessage::CreateFailed);
    EXPECT_EQ(static_cast<RoomError>(failed.fields.at(0).AsInt32().value_or(0)), RoomError::InvalidOptions);
    player->SendMatchRoom(-1, 1);
    ASSERT_TRUE(player->AwaitMatched().created);
    player->SendMatchRoom(-1, 1);
    failed = player->Await(ServerMessage::CreateFailed);
    EXPECT_EQ(static_cast<RoomError>(failed.fields.at(0).AsInt32().value_or(0)), RoomError::AlreadyInRoom);
    // A search of the wrong shape is a protocol error like any other message.
    player->Send(ClientMessage::MatchRoom, {Value::Int32(-1)});
    EXPECT_EQ(player->AwaitClose(), wire::DisconnectCause::ProtocolError);
}

}  // namespace
}  // namespace services::relay::testing::relay_match_test
