// The room service's rules against the real server on loopback, spoken to
// frame by frame.
#include "services/relay/RelayServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "RelayTestClient.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/relay/wire/Position.h"

namespace services::relay::testing::relay_server_test {
namespace {

using wire::ClientMessage;
using wire::DisconnectCause;
using wire::RoomError;
using wire::ServerMessage;
using wire::Value;

// The fixture's server checks tokens with this key, and Player signs with it, so a token signed
// with any other string counts as forged in the tests below.
constexpr const char* kKey = "relay-test-key";

// The service's silence limits run on the wall clock: a client of a test that waits its turn
// (a room's creator while the lobby is checked) is silent for as long as the machine takes, so
// the fixture's limits are far beyond any step, and the tests of the limits themselves start a
// server with short ones (QuickTimeouts).
RelaySettings TestSettings() {
    // The bounds are small so that a test can step over them with little data. Several tests read
    // their numbers from here, while others use fixed ones that have to stay beyond these values.
    RelaySettings settings;
    settings.tokenKey = kKey;
    settings.threads = 2;
    settings.idleTimeout = 120s;
    settings.authTimeout = 120s;
    settings.maxSendQueueBytes = 64 * 1024;
    // No fixture test holds more than four connections from one address at once unless it means to
    // be refused, so lowering this number breaks tests that have nothing to do with the bound.
    settings.maxConnectionsPerAddress = 4;
    // ABrokenBoundClosesOnlyThatConnection oversteps these with fixed sizes: 65536 announced bytes
    // against 4096, six nested arrays against 4, a string of 300 bytes against 256 and twenty
    // items against 16. A limit raised past its number would turn that breach into a legal frame.
    settings.limits.maxFrameBytes = 4096;
    settings.limits.maxDepth = 4;
    settings.limits.maxStringBytes = 256;
    settings.limits.maxItems = 16;
    settings.listInterval = 20ms;
    settings.maxRoomPropertiesBytes = 1024;
    settings.maxLobbyPropertiesBytes = 256;
    return settings;
}

// A server that drops a silent connection soon, for the tests of that rule.
RelaySettings QuickTimeouts() {
    RelaySettings settings = TestSettings();
    settings.idleTimeout = 600ms;
    settings.authTimeout = 600ms;
    return settings;
}

// Googletest builds a new fixture for each test, so every test has its own server with no rooms or
// players left from another. Clients are locals of the test body and are gone before the server is
// destroyed.
class RelayServerTest : public ::testing::Test {
protected:
    // The server starts in the constructor's body because port's own initializer, which sets 0,
    // has run by then; the value Start returns is the one that stays.
    RelayServerTest() : server(TestSettings()) { port = server.Start("127.0.0.1", 0); }

    // The nickname is derived from the id, "nick-a" for "a", and the room tests compare against
    // that form. The version decides which rooms and lobby the player can see.
    std::unique_ptr<RelayTestClient> Player(const std::string& id, const std::string& version = "1.0") {
        auto client = std::make_unique<RelayTestClient>(port);
        client->SignIn(kKey, id, version, "nick-" + id);
        return client;
    }

    // Turns the error code in the first field of a JoinFailed or CreateFailed into its name. A
    // message without fields gives "?", which matches no expected name, so the comparison fails
    // instead of an index into an empty vector.
    static std::string Failure(const wire::Message& m) {
        return m.fields.empty() ? "?" : std::string(wire::RoomErrorName(static_cast<RoomError>(*m.fields[0].AsInt32())));
    }

    RelayServer server;
    // Asking Start for port 0 lets the system pick a free one, so tests running side by side do
    // not collide; clients have to connect to the number kept here.
    int port = 0;
};

TEST_F(RelayServerTest, AdmitsOnlyATokenSignedForThePlayerAndStillValid) {
    // One reading of the clock serves all cases: the valid tokens have 60 seconds left and the
    // expired one ended a second ago, which leaves room for a slow machine on the valid side.
    const std::int64_t now = NowSeconds();
    const struct {
        const char* what;
        std::string claimedId;
        std::string token;
        // An expired token has a cause of its own, while a wrong key, another player's id, another
        // service's name and plain garbage all end in the same AuthenticationRefused.
        std::optional<DisconnectCause> refusal;  // none: admitted
    } cases[] = {
        {"good", "p1", SignPlayerToken(kKey, {"relay", "p1", now + 60}), std::nullopt},
        {"forged", "p1", SignPlayerToken("another key", {"relay", "p1", now + 60}), DisconnectCause::AuthenticationRefused},
        {"expired", "p1", SignPlayerToken(kKey, {"relay", "p1", now - 1}), DisconnectCause::AuthenticationExpired},
        {"another player's", "p1", SignPlayerToken(kKey, {"relay", "p2", now + 60}), DisconnectCause::AuthenticationRefused},
        {"the chat's", "p1", SignPlayerToken(kKey, {"chat", "p1", now + 60}), DisconnectCause::AuthenticationRefused},
        {"garbage", "p1", "not.a-token", DisconnectCause::AuthenticationRefused},
    };
    for (const auto& c : cases) {
        RelayTestClient client(port);
        // The frame is sent by hand instead of through SignIn because the claimed id and the token
        // have to disagree in some cases.
        client.Send(ClientMessage::Authenticate, {Value::String(c.claimedId), Value::String(c.token),
                                                  Value::String("1.0"), Value::String("")});
        if (!c.refusal) {
            const auto answer = client.Await(ServerMessage::Authenticated);
            ASSERT_EQ(answer.fields.size(), 3u) << c.what;
            EXPECT_EQ(answer.fields[0].Text(), c.claimedId);
            continue;
        }
        EXPECT_EQ(client.AwaitClose(), c.refusal) << c.what;
    }
    {
        // Nothing is served before the authentication, and nobody waits for one forever.
        RelayTestClient early(port);
        // JoinLobby is a well-formed message that an admitted player may send, so the
        // ProtocolError here comes from its place before the authentication.
        early.Send(ClientMessage::JoinLobby);
        EXPECT_EQ(early.AwaitClose(), DisconnectCause::ProtocolError);
        // The fixture's server would wait 120 seconds for a silent client, so this step has a
        // second server with a limit of 600 ms.
        RelayServer quick(QuickTimeouts());
        RelayTestClient silent(quick.Start("127.0.0.1", 0));
        EXPECT_EQ(silent.AwaitClose(), DisconnectCause::ServerTimeout);
    }
}

TEST_F(RelayServerTest, LobbiesListVisibleRoomsOfTheirOwnVersionAndCountAllOfThem) {
    auto creator = Player("c", "1.0");
    auto same = Player("s", "1.0");
    auto other = Player("o", "2.0");
    // The lobby is joined before any room exists, which makes the first list a known start: no
    // rooms counted and none listed.
    same->Send(ClientMessage::JoinLobby);
    same->Await(ServerMessage::LobbyJoined);
    const auto empty = same->Await(ServerMessage::RoomList);
    EXPECT_EQ(empty.fields[0].AsInt32(), 0);
    EXPECT_EQ(empty.fields[1].Size(), 0u);

    Value properties = Value::Dictionary();
    properties.Set("m", Value::String("05_Arena")).Set("r", Value::Int32(50)).Set("secret", Value::Int32(7));
    // The room has three properties but names two as lobby keys, so "secret" has to be missing
    // from the list entry checked below.
    const std::string shown = creator->CreateRoom(2, true, properties, {"m", "r"});
    auto hider = Player("h", "1.0");
    const std::string hidden = hider->CreateRoom(2, false);
    EXPECT_NE(shown, hidden);

    // The lobby hears of both rooms in a later update: one listed, both counted.
    for (;;) {
        // Lists come every 20 ms, so one may fall between the two creations and count a single
        // room. Such lists are skipped; the first that counts 2 must already show the visible room
        // and leave out the hidden one.
        const auto list = same->Await(ServerMessage::RoomList);
        if (list.fields[0].AsInt32() != 2) continue;
        ASSERT_EQ(list.fields[1].Size(), 1u);
        // An entry is an array: the name, two flags that are both true here, the number of players
        // (1, the creator), the maximum (2) and the published properties. The indexes below depend
        // on that order.
        const auto& room = list.fields[1].Items()[0].Items();
        EXPECT_EQ(room[0].Text(), shown);
        EXPECT_EQ(room[1].AsBool(), true);
        EXPECT_EQ(room[2].AsBool(), true);
        EXPECT_EQ(room[3].AsByte(), 1);
        EXPECT_EQ(room[4].AsByte(), 2);
        EXPECT_EQ(room[5].Find("m")->Text(), "05_Arena");
        EXPECT_EQ(room[5].Find("r")->AsInt32(), 50);
        EXPECT_EQ(room[5].Find("secret"), nullptr) << "only the lobby keys are published";
        break;
    }

    // Another version sees none of it, and cannot reach the rooms by name either.
    other->Send(ClientMessage::JoinLobby);
    other->Await(ServerMessage::LobbyJoined);
    const auto otherList = other->Await(ServerMessage::RoomList);
    EXPECT_EQ(otherList.fields[0].AsInt32(), 0);
    EXPECT_EQ(otherList.fields[1].Size(), 0u);
    // The room exists and has a free place, yet the answer is the same as for a name nobody uses,
    // so a player of another version does not learn of it.
    other->Send(ClientMessage::JoinRoom, {Value::String(shown)});
    EXPECT_EQ(Failure(other->Await(ServerMessage::JoinFailed)), "RoomNotFound");

    // Making a room invisible takes it off the list; it still counts.
    creator->Send(ClientMessage::SetRoomVisible, {Value::Bool(false)});
    // Lists sent before the change may still be waiting to be read and show the room, so they are
    // passed over until an empty one comes. Its count must still be 2, as both rooms are now
    // hidden but alive.
    for (;;) {
        const auto list = same->Await(ServerMessage::RoomList);
        if (list.fields[1].Size() != 0) continue;
        EXPECT_EQ(list.fields[0].AsInt32(), 2);
        break;
    }
}

// Stopping touches the acceptor and the list timer while the pool's threads may be running their
// handlers: under the thread sanitizer a stop that raced them is reported.
TEST(RelayServerStopTest, StopsWhileItsListsTickAndItAccepts) {
    // With a tick of 1 ms the list timer is almost sure to be due around the stop. Whether the two
    // really meet is a matter of timing, hence the forty rounds with a new server in each.
    RelaySettings settings = TestSettings();
    settings.listInterval = 1ms;
    for (int round = 0; round < 40; ++round) {
        RelayServer server(settings);
        const int port = server.Start("127.0.0.1", 0);
        RelayTestClient lobby(port);
        lobby.SignIn(kKey, "l");
        lobby.Send(ClientMessage::JoinLobby);
        // Receiving a list shows that the pool's threads are serving this connection before the
        // stop begins.
        lobby.Await(ServerMessage::RoomList);
        RelayTestClient arriving(port);  // its accept may be in flight as the server stops
        server.Stop();
        // By the time Stop returns, no connection may be counted any more, neither the lobby's nor
        // the one that was just arriving.
        EXPECT_EQ(server.ConnectionCount(), 0u);
    }
}

TEST_F(RelayServerTest, RoomsAdmitUpToTheirMaximumAndRefuseWithACause) {
    auto a = Player("a"), b = Player("b"), c = Player("c");
    const std::string name = a->CreateRoom(2);
    b->Send(ClientMessage::JoinRoom, {Value::String(name)});
    // RoomJoined carries the room's name in field 0, the joiner's own actor number in field 5 and
    // the players in field 6, each with id and nickname at 1 and 2. The creator is actor 1, so b
    // becomes 2.
    const auto joined = b->Await(ServerMessage::RoomJoined);
    EXPECT_EQ(joined.fields[0].Text(), name);
    EXPECT_EQ(joined.fields[5].AsInt32(), 2) << "the joiner's actor";
    ASSERT_EQ(joined.fields[6].Size(), 2u);
    EXPECT_EQ(joined.fields[6].Items()[0].Items()[1].Text(), "a");
    EXPECT_EQ(joined.fields[6].Items()[0].Items()[2].Text(), "nick-a");
    const auto entered = a->Await(ServerMessage::PlayerEntered);
    EXPECT_EQ(entered.fields[0].AsInt32(), 2);
    EXPECT_EQ(entered.fields[1].Text(), "b");
    EXPECT_EQ(entered.fields[2].Text(), "nick-b");

    auto d = Player("d");
    // The room has four places and one player, so a refused join can only be due to its being
    // closed, not to its being full.
    const std::string closed = d->CreateRoom(4);
    d->Send(ClientMessage::SetRoomOpen, {Value::Bool(false)});
    // SetRoomOpen is followed by a ping because c joins over another connection, and nothing
    // orders the messages of two connections. Within one connection they are handled in turn, so
    // the pong proves that the room is closed.
    d->Send(ClientMessage::Ping);
    d->Await(ServerMessage::Pong);  // the change is in before the join below
    // The cases do not disturb each other: c is refused each time and stays outside a room, and a
    // stays in its own. The pointers are borrowed from the players above, which outlive the array.
    const struct {
        const char* what;
        RelayTestClient* who;
        ClientMessage type;
        std::vector<Value> fields;
        ServerMessage failure;
        const char* error;
    } refusals[] = {
        {"full", c.get(), ClientMessage::JoinRoom, {Value::String(name)}, ServerMessage::JoinFailed, "RoomFull"},
        {"closed", c.get(), ClientMessage::JoinRoom, {Value::String(closed)}, ServerMessage::JoinFailed, "RoomClosed"},
        {"unknown", c.get(), ClientMessage::JoinRoom, {Value::String("nope")}, ServerMessage::JoinFailed, "RoomNotFound"},
        {"join from a room", a.get(), ClientMessage::JoinRoom, {Value::String(closed)}, ServerMessage::JoinFailed,
         "AlreadyInRoom"},
        {"create from a room", a.get(), ClientMessage::CreateRoom,
         {Value::Byte(2), Value::Bool(true), Value::Bool(true), Value::Dictionary(), Value::Array()},
         ServerMessage::CreateFailed, "AlreadyInRoom"},
        {"no players", c.get(), ClientMessage::CreateRoom,
         {Value::Byte(0), Value::Bool(true), Value::Bool(true), Value::Dictionary(), Value::Array()},
         ServerMessage::CreateFailed, "InvalidOptions"},
    };
    // In "join from a room" the target is closed as well, yet the expected error is AlreadyInRoom:
    // the sender's own state is judged before the room it asks for.
    for (const auto& r : refusals) {
        r.who->Send(r.type, r.fields);
        EXPECT_EQ(Failure(r.who->Await(r.failure)), r.error) << r.what;
    }
}

TEST_F(RelayServerTest, LeavingAndDroppingTellTheOthersAndEmptyRoomsGo) {
    auto a = Player("a"), b = Player("b");
    // The joins below are awaited one by one so that the actor numbers are fixed: a is 1, b is 2
    // and c is 3. The PlayerLeft checks rely on them.
    const std::string name = a->CreateRoom(3);
    b->Send(ClientMessage::JoinRoom, {Value::String(name)});
    b->Await(ServerMessage::RoomJoined);
    a->Await(ServerMessage::PlayerEntered);
    auto c = Player("c");
    c->Send(ClientMessage::JoinRoom, {Value::String(name)});
    c->Await(ServerMessage::RoomJoined);

    // The flag of LeaveRoom is passed on to the others as the second field of PlayerLeft; the lost
    // connection further down has to arrive there as false.
    b->Send(ClientMessage::LeaveRoom, {Value::Bool(true)});
    b->Await(ServerMessage::RoomLeft);
    const auto left = a->Await(ServerMessage::PlayerLeft);
    EXPECT_EQ(left.fields[0].AsInt32(), 2);
    EXPECT_EQ(left.fields[1].AsBool(), true) << "left with the become-inactive flag";

    // A connection that breaks, and one that goes silent, are noticed as leaving (not inactive).
    c->Drop();
    const auto dropped = a->Await(ServerMessage::PlayerLeft);
    EXPECT_EQ(dropped.fields[0].AsInt32(), 3);
    EXPECT_EQ(dropped.fields[1].AsBool(), false);
    // Two of the three players are gone, but a is still inside, and one player is enough to keep a
    // room.
    EXPECT_EQ(server.RoomCount(), 1u);
    // b has already left, and a second LeaveRoom is answered with RoomLeft all the same instead of
    // an error or a closed connection.
    b->Send(ClientMessage::LeaveRoom, {Value::Bool(false)});
    b->Await(ServerMessage::RoomLeft);
    a->Send(ClientMessage::LeaveRoom, {Value::Bool(false)});
    a->Await(ServerMessage::RoomLeft);
    // The count is read straight after the answer, so the last player's room has to be removed
    // before RoomLeft is sent.
    EXPECT_EQ(server.RoomCount(), 0u);

    // On a server with a short silence limit: b answers each pong with a ping, a says nothing.
    RelayServer quick(QuickTimeouts());
    const int quickPort = quick.Start("127.0.0.1", 0);
    // Both players are on the quick server, whose limit of 600 ms applies to each connection by
    // itself: the one that talks does not keep the other alive.
    RelayTestClient quiet(quickPort), talker(quickPort);
    quiet.SignIn(kKey, "a");
    talker.SignIn(kKey, "b");
    const std::string quickRoom = quiet.CreateRoom(2);
    talker.Send(ClientMessage::JoinRoom, {Value::String(quickRoom)});
    talker.Await(ServerMessage::RoomJoined);
    std::optional<wire::Message> heard;
    // The limit of the loop is only a safety net: the silent player's leaving ends it.
    for (const auto giveUp = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < giveUp;) {
        // A ping goes out after every message heard, or after 100 ms without one, which keeps the
        // talker far below the limit of 600 ms.
        talker.Send(ClientMessage::Ping);
        heard = talker.Next(100ms);
        if (heard && heard->type == static_cast<std::uint8_t>(ServerMessage::PlayerLeft)) break;
    }
    // The loop may also end by its time limit, and then heard is empty or holds some other
    // message, so the type is checked again before the fields are read.
    ASSERT_TRUE(heard && heard->type == static_cast<std::uint8_t>(ServerMessage::PlayerLeft));
    // The silent player created the room and is therefore actor 1.
    EXPECT_EQ(heard->fields[0].AsInt32(), 1);
    EXPECT_EQ(quiet.AwaitClose(), DisconnectCause::ServerTimeout);
    EXPECT_FALSE(talker.closed()) << "the player who kept talking stays";

    talker.Send(ClientMessage::LeaveRoom, {Value::Bool(false)});
    talker.Await(ServerMessage::RoomLeft);
    // The timeout must have taken the silent player out of the room as well; otherwise the room
    // would outlive the talker's leaving.
    EXPECT_EQ(quick.RoomCount(), 0u);
}

TEST_F(RelayServerTest, EventsReachTheirReceiversInTheOrderSentAndStayInTheirRoom) {
    // Four kinds of listener: a and b share a room, the outsider is in a room of its own and the
    // lobby player is in none. Events may reach the first two only.
    auto a = Player("a"), b = Player("b"), outsider = Player("x"), lobby = Player("l");
    const std::string name = a->CreateRoom(2);
    b->Send(ClientMessage::JoinRoom, {Value::String(name)});
    b->Await(ServerMessage::RoomJoined);
    outsider->CreateRoom(2);
    lobby->Send(ClientMessage::JoinLobby);
    lobby->Await(ServerMessage::LobbyJoined);

    constexpr int kEvents = 200;
    for (int i = 0; i < kEvents; ++i) {
        // Odd numbers go to everybody and even ones to the others. So b hears all 200 of a's
        // events, and a hears 100 of its own, numbered 1, 3 and so on up to 199.
        const auto receivers = i % 2 ? wire::Receivers::All : wire::Receivers::Others;
        a->Send(ClientMessage::RaiseEvent,
                {Value::Byte(2), Value::Byte(static_cast<std::uint8_t>(receivers)),
                 Value::Array({Value::Bool(true), wire::PositionValue({i, -i})})});
        // Both players send in the same loop so that the two streams cross on the server. The
        // event codes 2 and 4 tell them apart on arrival, and the running number shows the order
        // within each.
        b->Send(ClientMessage::RaiseEvent, {Value::Byte(4), Value::Byte(0), Value::Int32(i)});
    }
    int fromA = 0, fromB = 0, own = 0;
    while (fromA < kEvents) {
        // An event holds its code, the sender's actor number and the content. The position carries
        // the sending index, so comparing it with fromA catches a lost, doubled or swapped event.
        const auto event = b->Await(ServerMessage::Event);
        // A message without fields ends the loop; reading on would index an empty vector.
        if (event.fields.empty()) break;
        EXPECT_EQ(event.fields[0].AsByte(), 2) << "b hears only a's events";
        EXPECT_EQ(event.fields[1].AsInt32(), 1);
        EXPECT_EQ(wire::PositionOf(event.fields[2].Items()[1]), (wire::WirePosition{fromA, -fromA}));
        ++fromA;
    }
    while (fromB < kEvents) {
        // How the two streams mix at a is left open, but each must keep its own order, so each has
        // its own counter. For a's own events the count maps to the sent index as 2 * own + 1: the
        // first is 1 and the hundredth is 199.
        const auto event = a->Await(ServerMessage::Event);
        if (event.fields.empty()) break;
        if (event.fields[0].AsByte() == 2) {
            // a's own events to all come back in a's order, among b's.
            EXPECT_EQ(wire::PositionOf(event.fields[2].Items()[1]), (wire::WirePosition{2 * own + 1, -(2 * own + 1)}));
            ++own;
            continue;
        }
        EXPECT_EQ(event.fields[2].AsInt32(), fromB);
        ++fromB;
    }
    // The loop above stops at b's last event, and some of a's own may still be behind it; they are
    // counted here before the total is checked.
    while (own < kEvents / 2) {
        const auto event = a->Await(ServerMessage::Event);
        if (event.fields.empty()) break;
        ++own;
    }
    EXPECT_EQ(own, kEvents / 2);
    // The silence is checked after both receivers have had their events, so a stray one would have
    // been sent by now. The lobby's wait can be shorter because the outsider's 200 ms have passed
    // already.
    EXPECT_FALSE(outsider->Arrives(ServerMessage::Event, 200ms));
    EXPECT_FALSE(lobby->Arrives(ServerMessage::Event, 50ms));
    // Outside a room an event goes nowhere, and the sender stays connected.
    lobby->Send(ClientMessage::RaiseEvent, {Value::Byte(1), Value::Byte(1), Value()});
    lobby->Send(ClientMessage::Ping);
    EXPECT_TRUE(lobby->Arrives(ServerMessage::Pong, kPatience));
}

TEST_F(RelayServerTest, ABrokenBoundClosesOnlyThatConnection) {
    auto a = Player("a"), b = Player("b");
    const std::string name = a->CreateRoom(2);
    b->Send(ClientMessage::JoinRoom, {Value::String(name)});
    b->Await(ServerMessage::RoomJoined);
    a->Await(ServerMessage::PlayerEntered);

    // Six arrays around a number go past the depth of 4, while the frame stays small and breaks no
    // other bound.
    Value deep = Value::Int32(1);
    for (int i = 0; i < 6; ++i) deep = Value::Array({deep});
    std::vector<Value> many;
    for (int i = 0; i < 20; ++i) many.push_back(Value::Int32(i));
    // Only one byte follows the announced length, so the service has to refuse on the length
    // alone; if it waited for the rest, this case would end by the 120-second timeout instead.
    const std::vector<std::uint8_t> overLong = {0x00, 0x01, 0x00, 0x00, 9};  // announces 64 KiB
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } breaches[] = {
        {"a frame over the size bound", overLong},
        {"an empty frame", {0, 0, 0, 0}},
        {"values nested too deep", wire::EncodeFrame(ClientMessage::RaiseEvent, {Value::Byte(1), Value::Byte(0), deep})},
        {"a string too long",
         wire::EncodeFrame(ClientMessage::SetNickname, {Value::String(std::string(300, 'x'))})},
        {"too many items",
         wire::EncodeFrame(ClientMessage::RaiseEvent, {Value::Byte(1), Value::Byte(0), Value::Array(many)})},
        {"an unknown value tag", {0, 0, 0, 3, 9, 0x63, 0}},
        {"a field of the wrong type", wire::EncodeFrame(ClientMessage::JoinRoom, {Value::Int32(5)})},
        {"an unknown message", wire::EncodeFrame(static_cast<ClientMessage>(200), {})},
        {"a ping with a field", wire::EncodeFrame(ClientMessage::Ping, {Value::Int32(1)})},
        {"a pong with a field", wire::EncodeFrame(ClientMessage::Pong, {Value()})},
        {"a disconnect with a field", wire::EncodeFrame(ClientMessage::Disconnect, {Value::Bool(true)})},
        {"a nickname over its bound",
         wire::EncodeFrame(ClientMessage::SetNickname, {Value::String(std::string(wire::kMaxNicknameBytes + 1, 'n'))})},
    };
    // Every breach comes from a new player who has signed in, since a frame sent before the
    // authentication would be closed with the same cause and prove nothing. The offender is gone
    // at the end of its round, so the address stays below four connections.
    for (const auto& breach : breaches) {
        auto offender = Player("o");
        offender->SendRaw(breach.bytes);
        EXPECT_EQ(offender->AwaitClose(), DisconnectCause::ProtocolError) << breach.what;
    }
    // The room's players noticed nothing.
    a->Send(ClientMessage::RaiseEvent, {Value::Byte(1), Value::Byte(0), Value::Int32(1)});
    // The event passes from a to b, which shows that both connections and their room outlived all
    // the breaches.
    EXPECT_EQ(b->Await(ServerMessage::Event).fields.size(), 3u);

    // Per address: the fifth connection from 127.0.0.1 is turned away; another address is not.
    std::vector<std::unique_ptr<RelayTestClient>> more;
    // With a and b still connected, these two make four. They never sign in, so a connection
    // counts from the moment it is accepted.
    more.push_back(std::make_unique<RelayTestClient>(port));
    more.push_back(std::make_unique<RelayTestClient>(port));
    RelayTestClient fifth(port);
    EXPECT_EQ(fifth.AwaitClose(), DisconnectCause::TooManyConnections);
    RelayTestClient elsewhere(port, "127.0.0.2");
    // Signing in from a second loopback address works while the first one is full, so the count is
    // kept per address.
    elsewhere.SignIn(kKey, "e");
}

// Measures a value by encoding it with the real encoder, so the sizes compared in the tests are
// those that travel in a frame.
std::size_t EncodedBytes(const Value& value) {
    std::vector<std::uint8_t> bytes;
    wire::EncodeValue(value, bytes);
    return bytes.size();
}

// A dictionary whose encoding takes exactly bytes (at least 5), of entries "k00", "k01", ...
Value PropertiesOf(std::size_t bytes) {
    // An empty dictionary takes 5 bytes and each entry 12 plus its text. For 256 bytes, 251 are
    // left: the first entry has 200 characters and takes 212, and the second takes the remaining
    // 39 with 27 characters.
    constexpr std::size_t kEntry = 4 + 3 + 5;  // a key of three bytes, a string's tag and length
    Value properties = Value::Dictionary();
    std::size_t left = bytes - 5;
    for (int i = 0; left > 0; ++i) {
        // A text of at most 200 stays below the string bound of 256, so large properties are
        // refused for their total size and not for one string.
        std::size_t text = std::min<std::size_t>(200, left - kEntry);
        const std::size_t after = left - kEntry - text;
        // An entry needs at least 12 bytes, so a smaller rest could not be filled. With 217 left,
        // 200 characters would leave 5; the text shrinks by 7 to 193, which leaves 12 for a last
        // entry with an empty text.
        if (after > 0 && after < kEntry) text -= kEntry - after;  // room for one more entry
        char key[16];
        std::snprintf(key, sizeof key, "k%02d", i);
        properties.Set(key, Value::String(std::string(text, 'p')));
        left -= kEntry + text;
    }
    // The sums above assume the wire's layout. If the encoding changes, this check fails here and
    // not as a puzzling result in a test of the bounds.
    EXPECT_EQ(EncodedBytes(properties), bytes);
    return properties;
}

// Rebuilds the key names from the number of entries alone, so it fits only dictionaries made by
// PropertiesOf, and both have to use the same key format.
std::vector<std::string> KeysOf(const Value& dictionary) {
    std::vector<std::string> keys;
    for (int i = 0; i < static_cast<int>(dictionary.Size()); ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%02d", i);
        keys.push_back(key);
    }
    return keys;
}

// A room's properties and the part its lobby entry shows are bounded at creation, so that no
// frame the service sends a client breaks the bound the client holds it to.
TEST_F(RelayServerTest, RoomPropertiesAreBoundedAtCreation) {
    const RelaySettings bounds = TestSettings();
    Value deep = Value::Int32(1);
    // With a depth of 4 this wraps the number twice. Inside the properties that makes three
    // containers, which a room may have; in a lobby list the array of rooms and the room's own
    // array come on top, making five.
    for (int i = 0; i < bounds.limits.maxDepth - 2; ++i) deep = Value::Array({deep});
    Value deepProperties = Value::Dictionary();
    deepProperties.Set("d", deep);
    const Value atBound = PropertiesOf(bounds.maxRoomPropertiesBytes);
    const Value pastBound = PropertiesOf(bounds.maxRoomPropertiesBytes + 1);
    const Value lobbyAtBound = PropertiesOf(bounds.maxLobbyPropertiesBytes);
    // At 257 bytes these are far below the room's own bound of 1024, so a refusal can come only
    // from the lobby's bound.
    const Value lobbyPastBound = PropertiesOf(bounds.maxLobbyPropertiesBytes + 1);
    const struct {
        const char* what;
        Value properties;
        std::vector<std::string> lobbyKeys;
        bool created;
    } cases[] = {
        {"properties at their bound", atBound, {}, true},
        {"properties past their bound", pastBound, {}, false},
        {"lobby properties at their bound", lobbyAtBound, KeysOf(lobbyAtBound), true},
        {"lobby properties past their bound", lobbyPastBound, KeysOf(lobbyPastBound), false},
        {"large properties, a small part listed", atBound, {"k00"}, true},
        {"lobby properties too deep to list", deepProperties, {"d"}, false},
        {"the same kept out of the lobby", deepProperties, {}, true},
    };
    // One creator goes through all cases in turn, which works because it is outside any room at
    // the start of each.
    auto creator = Player("c");
    for (const auto& c : cases) {
        std::vector<Value> keys;
        for (const std::string& key : c.lobbyKeys) keys.push_back(Value::String(key));
        creator->Send(ClientMessage::CreateRoom, {Value::Byte(2), Value::Bool(true), Value::Bool(true), c.properties,
                                                  Value::Array(keys)});
        // Next takes whatever comes first, so a wrong outcome shows up as an unexpected type at
        // once, where waiting for one particular message would pass over it.
        const auto answer = creator->Next();
        ASSERT_TRUE(answer) << c.what;
        if (c.created) {
            ASSERT_EQ(answer->type, static_cast<std::uint8_t>(ServerMessage::RoomJoined)) << c.what;
            // The creator gets all its properties back, including those it did not list for the
            // lobby.
            EXPECT_EQ(EncodedBytes(answer->fields[4]), EncodedBytes(c.properties)) << c.what;
            // Without leaving, the next case would be refused with AlreadyInRoom whatever its
            // properties are.
            creator->Send(ClientMessage::LeaveRoom, {Value::Bool(false)});
            creator->Await(ServerMessage::RoomLeft);
        } else {
            ASSERT_EQ(answer->type, static_cast<std::uint8_t>(ServerMessage::CreateFailed)) << c.what;
            EXPECT_EQ(Failure(*answer), "InvalidOptions") << c.what;
        }
    }
}

// However many rooms show their full lobby properties, a lobby's list stays within the frame
// bound: it holds as many rooms as fit, and counts them all.
TEST_F(RelayServerTest, ALobbyListStaysWithinTheFrameBound) {
    const RelaySettings bounds = TestSettings();
    const Value properties = PropertiesOf(bounds.maxLobbyPropertiesBytes);
    std::vector<std::string> keys = KeysOf(properties);
    // Sixteen rooms with 256 bytes of properties fill 4096 bytes before names and flags are added,
    // so they cannot all fit. The item bound of 16 would let them through, which leaves the frame
    // size as the limit that cuts the list.
    constexpr int kRooms = 16;
    std::vector<std::unique_ptr<RelayTestClient>> creators;
    std::set<std::string> names;
    for (int i = 0; i < kRooms; ++i) {
        // Four connections an address: the creators come from several.
        creators.push_back(std::make_unique<RelayTestClient>(port, "127.0.0." + std::to_string(10 + i / 4)));
        creators.back()->SignIn(kKey, "creator" + std::to_string(i));
        names.insert(creators.back()->CreateRoom(2, true, properties, keys));
    }
    RelayTestClient seeker(port, "127.0.0.20");
    seeker.SignIn(kKey, "seeker");
    seeker.Send(ClientMessage::JoinLobby);
    seeker.Await(ServerMessage::LobbyJoined);
    const auto list = seeker.Await(ServerMessage::RoomList);
    ASSERT_EQ(list.fields.size(), 2u);
    EXPECT_EQ(list.fields[0].AsInt32(), kRooms);
    // The list is encoded again to learn its size. The first 4 bytes are the length prefix, which
    // the bound does not count.
    const std::size_t frameBytes = wire::EncodeFrame(ServerMessage::RoomList, list.fields).size() - 4;
    EXPECT_LE(frameBytes, bounds.limits.maxFrameBytes);
    const auto& listed = list.fields[1].Items();
    ASSERT_FALSE(listed.empty());
    EXPECT_LT(listed.size(), static_cast<std::size_t>(kRooms));
    // As full as the bound allows: one more room would not have fitted.
    EXPECT_GT(frameBytes + EncodedBytes(listed.front()), bounds.limits.maxFrameBytes);
    for (const Value& room : listed) {
        EXPECT_TRUE(names.contains(room.Items()[0].Text()));
        // Listed rooms keep their full properties: the list is shortened by leaving out whole
        // rooms, not by trimming entries.
        EXPECT_EQ(EncodedBytes(room.Items()[5]), bounds.maxLobbyPropertiesBytes);
    }
}

// Bans reach the relay from the back-end's storage: a banned player's token, though still
// valid, no longer signs it in, and its open connections are closed, its room told.
TEST(RelayBanTest, ABannedPlayerIsClosedAndCannotSignInAgain) {
    // The server's threads look into the set while the test adds to it, hence the lock. These
    // locals are declared before the server because its callback holds references to them, and
    // they have to outlive it.
    std::mutex mutex;
    std::set<std::string> banned;
    std::atomic<bool> storageDown{false};
    RelaySettings settings = TestSettings();
    settings.banPoll = 20ms;
    // Stands in for the storage: given player ids, it returns those that are banned. When the
    // storage is down it throws, which the relay has to take as no answer, not as an empty list.
    settings.bannedAmong = [&](const std::vector<std::string>& ids) {
        if (storageDown) throw std::runtime_error("the storage is away");
        std::lock_guard lock(mutex);
        std::vector<std::string> found;
        for (const std::string& id : ids)
            if (banned.contains(id)) found.push_back(id);
        return found;
    };
    RelayServer server(settings);
    const int port = server.Start("127.0.0.1", 0);
    const auto ban = [&](const std::string& id) {
        std::lock_guard lock(mutex);
        banned.insert(id);
    };

    RelayTestClient a(port), b(port);
    a.SignIn(kKey, "a");
    b.SignIn(kKey, "b");
    const std::string room = a.CreateRoom(2);
    b.Send(ClientMessage::JoinRoom, {Value::String(room)});
    b.Await(ServerMessage::RoomJoined);
    a.Await(ServerMessage::PlayerEntered);
    // Nothing tells the server of the ban; it has to find out by its own question, asked every 20
    // ms, and then close a connection that was admitted earlier.
    ban("b");
    EXPECT_EQ(b.AwaitClose(), DisconnectCause::AuthenticationRefused);
    EXPECT_EQ(a.Await(ServerMessage::PlayerLeft).fields[0].AsInt32(), 2);

    // The same token, valid for an hour, is refused now.
    RelayTestClient again(port);
    const std::string token = SignPlayerToken(kKey, {"relay", "b", NowSeconds() + 3600});
    again.Send(ClientMessage::Authenticate,
               {Value::String("b"), Value::String(token), Value::String("1.0"), Value::String("")});
    EXPECT_EQ(again.AwaitClose(), DisconnectCause::AuthenticationRefused);

    // Frames right behind an authentication wait for the storage's answer, then are handled.
    RelayTestClient c(port);
    // Both frames go out in one write, so JoinLobby can be there before the ban check is done.
    // Handled too early it would be a protocol error, and dropped it would leave the wait for
    // LobbyJoined without an answer.
    std::vector<std::uint8_t> together = wire::EncodeFrame(
        ClientMessage::Authenticate, {Value::String("c"), Value::String(SignPlayerToken(kKey, {"relay", "c", NowSeconds() + 60})),
                                      Value::String("1.0"), Value::String("")});
    const auto join = wire::EncodeFrame(ClientMessage::JoinLobby, {});
    together.insert(together.end(), join.begin(), join.end());
    c.SendRaw(together);
    c.Await(ServerMessage::Authenticated);
    c.Await(ServerMessage::LobbyJoined);

    // A storage that cannot answer lets players be until it can.
    storageDown = true;
    // This player signs in while each question to the storage throws, so a failed check must
    // neither refuse a newcomer nor close a connection.
    RelayTestClient d(port);
    d.SignIn(kKey, "d");
    d.Send(ClientMessage::Ping);
    EXPECT_TRUE(d.Arrives(ServerMessage::Pong, 1s));
    // The ban is entered while the storage is still down, so it takes effect with the first
    // question answered after that.
    ban("d");
    storageDown = false;
    EXPECT_EQ(d.AwaitClose(), DisconnectCause::AuthenticationRefused);
}

TEST_F(RelayServerTest, AReaderTooSlowIsLetGoBeforeItsQueueGrowsPastTheBound) {
    auto fast = Player("f");
    // A receive buffer of a few KiB and no reads: what the service sends it piles up in its queue.
    auto slow = std::make_unique<RelayTestClient>(port, "127.0.0.1", 4096);
    slow->SignIn(kKey, "s");
    const std::string name = fast->CreateRoom(2);
    slow->Send(ClientMessage::JoinRoom, {Value::String(name)});
    slow->Await(ServerMessage::RoomJoined);
    fast->Await(ServerMessage::PlayerEntered);
    // The 200 bytes stay below the string bound of 256 and make each event heavy enough to fill
    // the queue of 64 KiB after a few hundred.
    const Value payload = Value::Bytes(std::vector<std::uint8_t>(200, 7));
    bool left = false;
    // The count is only an upper end: 200000 events carry 40 MB, far more than the queue and the
    // socket buffers hold, so the slow reader has to be dropped long before.
    for (int i = 0; i < 200000 && !left; ++i) {
        fast->Send(ClientMessage::RaiseEvent, {Value::Byte(1), Value::Byte(0), payload});
        if (i % 256 == 0) {
            // The sender empties its own inbox now and then without waiting, to see the leaving
            // early. Once left is true it stays so, whatever messages follow.
            while (auto heard = fast->Next(0ms))
                left = left || heard->type == static_cast<std::uint8_t>(ServerMessage::PlayerLeft);
        }
    }
    // This wait runs only when the loop has not seen the leaving; a PlayerLeft already taken by
    // the loop would not come a second time.
    if (!left) left = fast->Arrives(ServerMessage::PlayerLeft, kPatience);
    EXPECT_TRUE(left) << "the slow reader was never let go";
    fast->Send(ClientMessage::Ping);
    EXPECT_TRUE(fast->Arrives(ServerMessage::Pong, kPatience)) << "the sender is still served";
}

}  // namespace
}  // namespace services::relay::testing::relay_server_test
