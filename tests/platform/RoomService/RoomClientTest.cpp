// The game's room client against the real room service on loopback: every
// callback on the main thread, every wait ending in a callback with a cause.
#include "platform/RoomService/RoomClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/Web/StalledListener.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/relay/RelayServer.h"
#include "services/relay/wire/Codec.h"

namespace platform {
namespace {

namespace wire = services::relay::wire;
// Runs room clients, each in an engine of its own, against a relay server in the same process or
// against a listener that stays mute, and checks the callbacks they raise. Token signs a player id
// with the key the relay server is given, Game turns its client's callbacks into a log of short
// texts, and RunUntil steps the frames of the games it is handed until a condition over them
// holds. A request's return value says whether it was taken, and a later callback brings the
// outcome. A game left out of a RunUntil call gets no frames there.
constexpr const char* kKey = "room-client-test-key";

// The key is a parameter so that a test can sign for the right player with a key the server does
// not hold. The time given lies 600 seconds ahead, ten times RunUntil's default limit.
std::string Token(const std::string& playerId, const char* key = kKey) {
    return services::SignPlayerToken(key, {"relay", playerId, services::NowSeconds() + 600});
}

// One game: its engine on a manual clock and its room client, with everything the client raised.
struct Game {
    // The subscriptions capture this, so a Game must stay where it was built: a moved one would
    // leave them writing into the old object.
    explicit Game(int port, const std::string& playerId, std::chrono::milliseconds timeout = std::chrono::seconds(5))
        : engine(engine::Engine::CreateManual()), client(engine->Get<RoomClient>()) {
        RoomConfig config;
        config.port = port;
        config.timeout = timeout;
        client.Configure(config);
        client.SetAuthValues(playerId, Token(playerId));
        client.SetAppVersion("1.0");
        client.SetNickname("name-" + playerId);
        // Every callback subscribed here passes through note. A wrong thread is not reported on
        // the spot but leaves the flag set, so one check at the end of a test covers them all.
        const auto note = [this](std::string what) {
            if (std::this_thread::get_id() != mainThread) offMainThread = true;
            heard.push_back(std::move(what));
        };
        client.OnConnectedToMaster.Subscribe([note] { note("connected"); });
        client.OnDisconnected.Subscribe([this, note](RoomDisconnectCause cause) {
            lastCause = cause;
            note("disconnected " + std::string(RoomCauseName(cause)));
        });
        client.OnJoinedLobby.Subscribe([note] { note("lobby"); });
        client.OnRoomListUpdate.Subscribe([this, note](const std::vector<RoomInfo>& list) {
            lists.push_back(list);
            note("list");
        });
        client.OnCreatedRoom.Subscribe([note] { note("created"); });
        client.OnJoinedRoom.Subscribe([note] { note("joined"); });
        client.OnCreateRoomFailed.Subscribe([note](RoomError error, const std::string&) {
            note("create failed " + std::string(wire::RoomErrorName(error)));
        });
        client.OnJoinRoomFailed.Subscribe([note](RoomError error, const std::string&) {
            note("join failed " + std::string(wire::RoomErrorName(error)));
        });
        client.OnLeftRoom.Subscribe([note] { note("left room"); });
        client.OnPlayerEntered.Subscribe([note](const RoomPlayer& p) { note("entered " + p.userId + " " + p.nickname); });
        client.OnPlayerLeft.Subscribe([note](const RoomPlayer& p, bool inactive) {
            note("player left " + p.userId + (inactive ? " inactive" : ""));
        });
        client.OnEvent.Subscribe([this, note](const RoomEvent& e) {
            events.push_back(e);
            note("event");
        });
    }

    // The log is not cleared, so a text once heard stays heard: waiting for the same text a second
    // time would return at once.
    bool Heard(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }

    // Declared before client because members are initialised in this order and client is taken
    // from the engine. Once a test resets the engine, client must not be used, while the log stays
    // readable.
    std::unique_ptr<engine::Engine> engine;
    RoomClient& client;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    std::vector<std::string> heard;
    std::vector<std::vector<RoomInfo>> lists;
    std::vector<RoomEvent> events;
    std::optional<RoomDisconnectCause> lastCause;
};

// Steps every game's frames (giving the network real time) until done() or the limit, which is
// only a safety net for a busy machine.
bool RunUntil(std::vector<Game*> games, const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Each round lets one game after the other wait for its own traffic and then run one
        // frame, so two games advance together; the short wait keeps an idle game from holding up
        // the rest.
        for (Game* game : games) {
            game->client.WaitForActivity(std::chrono::milliseconds(5));
            game->engine->RunFrames(1);
        }
    }
    return true;
}

class RoomClientTest : public ::testing::Test {
protected:
    RoomClientTest() {
        services::relay::RelaySettings settings;
        settings.tokenKey = kKey;
        settings.threads = 2;
        settings.listInterval = std::chrono::milliseconds(20);
        server = std::make_unique<services::relay::RelayServer>(settings);
        // Port 0 lets the system choose a free one; the number Start returns is what the games
        // connect to.
        port = server->Start("127.0.0.1", 0);
    }
    std::unique_ptr<services::relay::RelayServer> server;
    int port = 0;
};

TEST_F(RoomClientTest, TwoPlayersMeetInARoomAndExchangeEventsInOrder) {
    Game a(port, "aaaa"), b(port, "bbbb");
    ASSERT_TRUE(a.client.Connect());
    ASSERT_TRUE(b.client.Connect());
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("connected") && b.Heard("connected"); }));
    EXPECT_EQ(a.client.UserId(), "aaaa");
    EXPECT_EQ(a.client.CountOfRooms(), 0);
    ASSERT_TRUE(a.client.JoinLobby());
    ASSERT_TRUE(b.client.JoinLobby());
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("lobby") && b.Heard("lobby"); }));

    RoomOptions options;
    options.properties.Set("m", RoomValue::String("05_Arena")).Set("r", RoomValue::Int32(12));
    options.lobbyKeys = {"m", "r"};
    ASSERT_TRUE(a.client.CreateRoom(options));
    EXPECT_FALSE(a.client.CreateRoom(options)) << "one create at a time";
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("joined") && !b.client.RoomList().empty(); }));
    EXPECT_TRUE(a.Heard("created"));
    EXPECT_FALSE(a.client.InLobby()) << "a room takes the player out of the lobby";
    ASSERT_NE(a.client.Room(), nullptr);
    EXPECT_EQ(a.client.Room()->maxPlayers, 2);
    EXPECT_EQ(a.client.Room()->PlayerCount(), 1);
    EXPECT_EQ(b.client.CountOfRooms(), 1);
    const RoomInfo listed = b.client.RoomList().front();
    EXPECT_EQ(listed.name, a.client.Room()->name);
    EXPECT_EQ(listed.playerCount, 1);
    EXPECT_EQ(listed.maxPlayers, 2);
    ASSERT_NE(listed.properties.Find("m"), nullptr);
    EXPECT_EQ(listed.properties.Find("m")->Text(), "05_Arena");
    EXPECT_EQ(listed.properties.Find("r")->AsInt32(), 12);

    ASSERT_TRUE(b.client.JoinRoom(listed.name));
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return b.Heard("joined") && a.Heard("entered bbbb name-bbbb"); }));
    EXPECT_FALSE(b.Heard("created"));
    ASSERT_EQ(b.client.Room()->PlayerCount(), 2);
    ASSERT_EQ(b.client.OtherPlayers().size(), 1u);
    EXPECT_EQ(b.client.OtherPlayers()[0].userId, "aaaa");
    EXPECT_EQ(b.client.OtherPlayers()[0].nickname, "name-aaaa");
    EXPECT_EQ(b.client.Room()->properties.Find("m")->Text(), "05_Arena");
    ASSERT_NE(b.client.LocalPlayer(), nullptr);
    EXPECT_EQ(b.client.LocalPlayer()->userId, "bbbb");
    b.client.SetRoomVisible(false);

    // A move's messages: a selection, the move, the turn to everybody.
    constexpr int kMoves = 50;
    for (int i = 0; i < kMoves; ++i) {
        // The second coordinate, -i, puts negative numbers on the wire, and the default receivers
        // leave the sender out.
        ASSERT_TRUE(a.client.RaiseEvent(3, RoomValue::Array({wire::PositionValue({i, -i}), wire::PositionValue({7, -3})})));
        ASSERT_TRUE(a.client.RaiseEvent(1, RoomValue::Int32(i), RoomReceivers::All));
    }
    // Each round sends two events: the other player gets both, 100 in total, and the sender gets
    // back the one marked All, 50.
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return b.events.size() == 2 * kMoves && a.events.size() == kMoves; }));
    for (int i = 0; i < kMoves; ++i) {
        // Round i fills places 2i and 2i + 1, so for i = 7 the move is event 14 and the turn is
        // event 15; a lost or swapped event breaks the match.
        const RoomEvent& move = b.events[2 * i];
        EXPECT_EQ(move.code, 3);
        EXPECT_EQ(move.senderUserId, "aaaa");
        ASSERT_EQ(move.payload.Size(), 2u);
        EXPECT_EQ(wire::PositionOf(move.payload.Items()[0]), (wire::WirePosition{i, -i}));
        EXPECT_EQ(b.events[2 * i + 1].code, 1);
        EXPECT_EQ(b.events[2 * i + 1].payload.AsInt32(), i);
        EXPECT_EQ(a.events[i].code, 1) << "the sender gets only what went to all";
        EXPECT_EQ(a.events[i].payload.AsInt32(), i);
    }

    // Leaving with true is seen by the other player as a departure marked inactive, and a player
    // gone that way no longer counts: the room drops from 2 to 1.
    ASSERT_TRUE(a.client.LeaveRoom(true));
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("left room") && b.Heard("player left aaaa inactive"); }));
    EXPECT_FALSE(a.client.InRoom());
    EXPECT_EQ(b.client.Room()->PlayerCount(), 1);
    a.client.Disconnect();
    ASSERT_TRUE(RunUntil({&a}, [&] { return a.lastCause.has_value(); }));
    EXPECT_EQ(a.lastCause, RoomDisconnectCause::ClientDisconnect);
    EXPECT_EQ(a.client.state(), RoomClient::State::Disconnected);
    EXPECT_FALSE(a.offMainThread);
    EXPECT_FALSE(b.offMainThread);
}

TEST_F(RoomClientTest, RefusalsArriveAsCauses) {
    Game forged(port, "cccc");
    // Replaces the values the constructor set: same player id, signed with a different key, so the
    // signature is the one thing wrong.
    forged.client.SetAuthValues("cccc", Token("cccc", "another key"));
    ASSERT_TRUE(forged.client.Connect());
    ASSERT_TRUE(RunUntil({&forged}, [&] { return forged.lastCause.has_value(); }));
    EXPECT_EQ(forged.lastCause, RoomDisconnectCause::AuthenticationRefused);
    EXPECT_FALSE(forged.Heard("connected"));

    Game player(port, "dddd");
    ASSERT_TRUE(player.client.Connect());
    ASSERT_TRUE(RunUntil({&player}, [&] { return player.Heard("connected"); }));
    // The call returns true although there is no such room; the refusal comes back later and
    // leaves the connection up, which the rest of the test uses.
    ASSERT_TRUE(player.client.JoinRoom("no-such-room"));
    ASSERT_TRUE(RunUntil({&player}, [&] { return player.Heard("join failed RoomNotFound"); }));
    EXPECT_FALSE(player.client.InRoom());

    // The service going away reaches the player with its own word on it.
    server->Stop();
    ASSERT_TRUE(RunUntil({&player}, [&] { return player.lastCause.has_value(); }));
    EXPECT_EQ(player.lastCause, RoomDisconnectCause::ServerDisconnect);
    EXPECT_FALSE(player.offMainThread);
}

TEST_F(RoomClientTest, TwoPlayersSearchingAtOnceMeetInOneRoom) {
    Game a(port, "aaaa"), b(port, "bbbb");
    ASSERT_TRUE(a.client.Connect());
    ASSERT_TRUE(b.client.Connect());
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("connected") && b.Heard("connected"); }));
    ASSERT_TRUE(a.client.CanMatchRooms());
    RoomMatchOptions search;
    search.room.properties.Set("m", RoomValue::String("05_Arena")).Set("r", RoomValue::Int32(3));
    search.room.lobbyKeys = {"m", "r"};
    search.requiredKeys = {"m"};
    search.rankKey = "r";
    // Both searches go out before another frame runs, with the same m and r, so neither player has
    // heard of the other's room and the service has to bring them together.
    ASSERT_TRUE(a.client.MatchRoom(search));
    ASSERT_TRUE(b.client.MatchRoom(search));
    EXPECT_FALSE(a.client.MatchRoom(search)) << "one search at a time";
    ASSERT_TRUE(RunUntil({&a, &b}, [&] {
        // Room() can be null while no room is entered, so it is tested before the count is read.
        // Two rooms with one player each would keep this waiting until the limit fails the test.
        return a.client.Room() && b.client.Room() && a.client.Room()->PlayerCount() == 2 &&
               b.client.Room()->PlayerCount() == 2;
    }));
    EXPECT_EQ(a.client.Room()->name, b.client.Room()->name);
    // Exactly one opened the room and heard the other come in.
    EXPECT_NE(a.Heard("created"), b.Heard("created"));
    // Either player may turn out to be the opener, so the expected text is built from the outcome:
    // if a opened the room, its log must hold "entered bbbb name-bbbb".
    Game& opener = a.Heard("created") ? a : b;
    EXPECT_TRUE(opener.Heard("entered " + std::string(&opener == &a ? "bbbb name-bbbb" : "aaaa name-aaaa")));
    EXPECT_FALSE(a.client.Awaiting());
    EXPECT_FALSE(b.client.Awaiting());
}

// A listener that accepts and then, after its greeting (none, or a forged "authenticated" of
// this service or of one older than MatchRoom), answers nothing: what a hung service looks like
// to the client. Until Hush() it pings, so the line is alive while the client's answers wait.
class MuteService {
public:
    enum class Greeting { None, Older, Current };
    explicit MuteService(Greeting greet, bool pings = false) : greet_(greet), pinging_(pings) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address leaves the port at zero, so the system picks a free one and getsockname
        // reads it back. The thread starts last, once fd_ and port_ are set.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 4);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            // One client is accepted and later ones would wait in the backlog unanswered, so each
            // game needs a MuteService of its own. With no client, the destructor's shutdown ends
            // this wait with a negative result.
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            if (greet_ != Greeting::None) {
                // The id is the one the greeted games use. Current adds a third field, a list
                // holding the match feature; Older stops after two, and the tests expect
                // CanMatchRooms to tell them apart by that.
                std::vector<RoomValue> fields = {RoomValue::String("eeee"), RoomValue::Int32(0)};
                if (greet_ == Greeting::Current)
                    fields.push_back(RoomValue::Array({RoomValue::String(std::string(wire::kFeatureMatchRoom))}));
                const auto hello = wire::EncodeFrame(wire::ServerMessage::Authenticated, fields);
                [[maybe_unused]] const auto sent = write(client, hello.data(), hello.size());
            }
            const auto ping = wire::EncodeFrame(wire::ServerMessage::Ping, {});
            std::unique_lock lock(mutex_);
            // The wait doubles as the ping timer: it returns false after 5 ms, which sends one
            // ping if pinging is on, and true once stop_ is set. The predicate also catches a stop
            // set before the wait began.
            while (!stopped_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stop_; })) {
                // MSG_NOSIGNAL: the client may have gone, and a write must not end the test.
                if (pinging_) [[maybe_unused]] const auto sent = send(client, ping.data(), ping.size(), MSG_NOSIGNAL);
            }
            close(client);
        });
    }
    ~MuteService() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        // Closing the descriptor alone does not wake a thread blocked in accept on Linux, and join
        // would then hang when no client ever came; shutdown makes accept return.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    // From now on the line is silent too.
    void Hush() { pinging_ = false; }

private:
    Greeting greet_;
    // Atomic because Hush() clears it on the test's thread while the serving thread reads it.
    std::atomic<bool> pinging_;
    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

// The limits run on the wall clock, so they are checked against each other, not against the
// machine's speed: a client with a short limit gives up while one with an hour's limit, waiting
// on the same silence, still waits.
TEST(RoomClientTimeLimitTest, EveryWaitEndsWithinItsLimit) {
    constexpr auto kLimit = std::chrono::milliseconds(300);
    {
        MuteService mute(MuteService::Greeting::None), alsoMute(MuteService::Greeting::None);
        Game game(mute.port(), "eeee", kLimit);
        Game patient(alsoMute.port(), "ffff", std::chrono::hours(1));
        // The patient game starts first, so when the short limit ends the other wait, this one has
        // already lasted longer in the same kind of silence.
        ASSERT_TRUE(patient.client.Connect());
        ASSERT_TRUE(game.client.Connect());
        EXPECT_TRUE(game.client.Awaiting());
        ASSERT_TRUE(RunUntil({&game, &patient}, [&] { return game.lastCause.has_value(); }));
        EXPECT_EQ(game.lastCause, RoomDisconnectCause::ClientTimeout);
        EXPECT_FALSE(patient.lastCause.has_value()) << "the hour's limit did not end its wait";
    }
    {
        // The service pings, so only the answer's own limit can end the wait: were the line silent, its
        // silence limit would race the create's and a slow frame could let the close win.
        MuteService mute(MuteService::Greeting::Current, true);
        Game game(mute.port(), "eeee", kLimit);
        game.client.OnMatchRoomFailed.Subscribe([&game](RoomError error, const std::string&) {
            game.heard.push_back("match failed " + std::string(wire::RoomErrorName(error)));
        });
        ASSERT_TRUE(game.client.Connect());
        ASSERT_TRUE(RunUntil({&game}, [&] { return game.Heard("connected"); }));
        ASSERT_TRUE(game.client.CreateRoom({}));
        ASSERT_TRUE(RunUntil({&game}, [&] { return game.Heard("create failed TimedOut"); }));
        EXPECT_FALSE(game.client.Awaiting());
        // Needs the feature list of the Current greeting: without it MatchRoom would return false
        // and there would be no wait to time out.
        ASSERT_TRUE(game.client.CanMatchRooms());
        ASSERT_TRUE(game.client.MatchRoom({}));
        ASSERT_TRUE(RunUntil({&game}, [&] { return game.Heard("match failed TimedOut"); }));
        EXPECT_FALSE(game.client.Awaiting());
        EXPECT_FALSE(game.lastCause.has_value()) << "the line stayed alive";
        // And the silence itself ends the connection.
        mute.Hush();
        ASSERT_TRUE(RunUntil({&game}, [&] { return game.lastCause.has_value(); }));
        EXPECT_EQ(game.lastCause, RoomDisconnectCause::ClientTimeout);
    }
    {
        // Nobody listens there: a port just freed.
        int freePort = 0;
        {
            MuteService gone(MuteService::Greeting::None);
            // The listener is closed at the end of this block, so a connection to its port is
            // refused unless another program takes the number first.
            freePort = gone.port();
        }
        Game game(freePort, "eeee", kLimit);
        ASSERT_TRUE(game.client.Connect());
        ASSERT_TRUE(RunUntil({&game}, [&] { return game.lastCause.has_value(); }));
        EXPECT_EQ(game.lastCause, RoomDisconnectCause::ConnectFailed);
        EXPECT_TRUE(game.client.Connect()) << "a fresh connection may follow";
    }
}

// The client's end never waits for its worker, which may still be connecting or reading when
// the client and the engine are gone, and must touch neither (the sanitizers watch for it).
TEST_F(RoomClientTest, GoingAwayLeavesTheWorkerBehindTouchingNothing) {
    {
        Game game(port, "ffff");
        ASSERT_TRUE(game.client.Connect());
        ASSERT_TRUE(RunUntil({&game}, [&] { return game.Heard("connected"); }));
        ASSERT_TRUE(game.client.JoinLobby());  // room lists keep coming while it goes
        // Destroys the client along with its engine, without a Disconnect and with no frame in
        // between.
        game.engine.reset();
    }
    engine::testing::StalledListener listener;
    Game game(listener.Port(), "ffff", std::chrono::seconds(30));
    ASSERT_TRUE(game.client.Connect());
    ASSERT_TRUE(listener.WaitForConnecting(1, std::chrono::seconds(30)));
    game.engine.reset();
    // An attempt cut off this way reports nothing, not even a disconnect.
    EXPECT_TRUE(game.heard.empty());
}

TEST(RoomClientOlderServiceTest, NoSearchGoesToAServiceThatDoesNotOfferIt) {
    // An older service closes the connection on a message type it does not know.
    MuteService older(MuteService::Greeting::Older, true);
    Game game(older.port(), "eeee", std::chrono::milliseconds(2000));
    ASSERT_TRUE(game.client.Connect());
    ASSERT_TRUE(RunUntil({&game}, [&] { return game.Heard("connected"); }));
    EXPECT_FALSE(game.client.CanMatchRooms());
    // The call is turned down on the spot: it returns false, and Awaiting shows that no answer is
    // pending.
    EXPECT_FALSE(game.client.MatchRoom({}));
    EXPECT_FALSE(game.client.Awaiting());
    EXPECT_TRUE(game.client.CreateRoom({})) << "the plain create still serves";
}

TEST(RoomClientMatchTest, AMoveTheServiceRefusesIsHeardBySenderAloneWithItsReason) {
    services::relay::RelaySettings settings;
    settings.tokenKey = kKey;
    settings.threads = 1;
    // The map is three wide and two high, with the piece of player 1 at (0, 0) and that of player
    // 2 at (2, 1), counted across and then down. The room's m property below asks for it by its
    // name, tiny.
    settings.maps.push_back(*Tessil::Maps::ParseMapText("tiny", Tessil::Maps::Map::Types::Squares, {}, "", "1..\n..2").map);
    services::relay::RelayServer server(settings);
    const int port = server.Start("127.0.0.1", 0);
    Game a(port, "blue"), b(port, "red");
    // Both clients write into this one list, so its single entry at the end shows that the other
    // player was not told of the refusal.
    std::vector<std::pair<std::uint8_t, std::string>> refused;
    a.client.OnEventRefused.Subscribe([&](std::uint8_t code, const std::string& why) { refused.emplace_back(code, why); });
    b.client.OnEventRefused.Subscribe([&](std::uint8_t code, const std::string& why) { refused.emplace_back(code, why); });
    ASSERT_TRUE(a.client.Connect());
    ASSERT_TRUE(b.client.Connect());
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("connected") && b.Heard("connected"); }));
    RoomOptions options;
    options.properties.Set("m", RoomValue::String("tiny"));
    ASSERT_TRUE(a.client.CreateRoom(options));
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return a.Heard("joined"); }));
    ASSERT_TRUE(b.client.JoinRoom(a.client.Room()->name));
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return b.Heard("joined") && a.Heard("entered red name-red"); }));
    // Red's piece is not Blue's to move; then Blue's copy is played.
    ASSERT_TRUE(a.client.RaiseEvent(3, RoomValue::Array({wire::PositionValue({2, 1}), wire::PositionValue({1, 1})})));
    // Goes from (0, 0) to (1, 0) with a piece the room's creator owns. It is sent after the
    // refused move, so its arrival as the other player's first event shows that the refused one
    // was not passed on.
    ASSERT_TRUE(a.client.RaiseEvent(3, RoomValue::Array({wire::PositionValue({0, 0}), wire::PositionValue({1, 0})})));
    ASSERT_TRUE(RunUntil({&a, &b}, [&] { return !b.events.empty() && !refused.empty(); }));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].first, 3);
    EXPECT_NE(refused[0].second.find("no piece of yours"), std::string::npos) << refused[0].second;
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_EQ(wire::PositionOf(b.events[0].payload.Items()[1]), (wire::WirePosition{1, 0}));
}

}  // namespace
}  // namespace platform
