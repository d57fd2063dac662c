// The chat socket against a raw loopback server: chunks in and out in order,
// the endings it reports, and silence after Close.
#include "platform/Chat/ChatSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "engine/Web/StalledListener.h"
#include "platform/Chat/RawChatServer.h"

namespace {

using platform::ChatSocket;
using testing_chat::RawChatServer;

// Connects a chat socket to a TCP server in the same process and checks what its handlers report.
// Record() builds handlers that write into the fixture's seen, and RunUntil steps engine frames
// until a condition over seen, the socket or the server holds. A test acts, waits with RunUntil
// and then reads seen; where a socket is closed or destroyed early, it looks instead for what
// stays absent. Sockets live in the test bodies and so go before the fixture their handlers point
// into.
struct Seen {
    int connected = 0;
    int failed = 0;
    std::string received;
    std::optional<ChatSocket::Ended> ended;
};

class ChatSocketTest : public ::testing::Test {
protected:
    ChatSocketTest() : engine(engine::Engine::CreateManual()) {}

    ChatSocket::Handlers Record() {
        ChatSocket::Handlers h;
        h.connected = [this] { ++seen.connected; };
        h.connectFailed = [this](const std::string&) { ++seen.failed; };
        h.received = [this](std::string_view bytes) { seen.received.append(bytes); };
        h.ended = [this](ChatSocket::Ended how, const std::string&) { seen.ended = how; };
        return h;
    }

    // Frames until done holds, in real time (the socket works on its own thread); the limit is
    // only a safety net for a busy machine.
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition is tested before the clock, so one that already holds passes without a
        // frame, even past the limit.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            engine->Get<platform::ChatSockets>().WaitForTraffic(std::chrono::milliseconds(10));
            engine->RunFrames(1);
        }
        return true;
    }

    std::unique_ptr<engine::Engine> engine;
    Seen seen;
};

TEST_F(ChatSocketTest, DeliversChunksInOrderAndWritesWithoutInterleaving) {
    RawChatServer server;
    ChatSocket socket(*engine, Record());
    socket.Connect("127.0.0.1", server.Port());
    EXPECT_TRUE(socket.IsConnecting());
    // Both sides are awaited because the kernel can complete the connection before the server's
    // thread accepts it, and Send drops its bytes while the server has no client.
    ASSERT_TRUE(RunUntil([&] { return socket.IsConnected() && server.HasClient(); }));
    EXPECT_EQ(seen.connected, 1);
    EXPECT_EQ(engine->Get<platform::ChatSockets>().Open(), 1);

    std::string sent;
    for (int i = 0; i < 200; ++i) {
        const std::string line = "[2:p:n:line " + std::to_string(i) + "]";
        socket.Write(line);
        sent += line;
    }
    // The split falls inside the first message, 3 bytes and then 5, so the wait below is for 8.
    // TCP may join or split the writes, so the test compares the joined text and not the chunks.
    server.Send("[1:");
    server.Send("5][0]");
    ASSERT_TRUE(RunUntil([&] { return server.Received().size() >= sent.size() && seen.received.size() >= 8; }));
    EXPECT_EQ(server.Received(), sent);
    EXPECT_EQ(seen.received, "[1:5][0]");
}

TEST_F(ChatSocketTest, TheServerClosingIsAnEndByThePeer) {
    RawChatServer server;
    ChatSocket socket(*engine, Record());
    socket.Connect("localhost", server.Port());
    ASSERT_TRUE(RunUntil([&] { return socket.IsConnected() && server.HasClient(); }));
    server.CloseClient();
    ASSERT_TRUE(RunUntil([&] { return seen.ended.has_value(); }));
    EXPECT_EQ(*seen.ended, ChatSocket::Ended::ByPeer);
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(engine->Get<platform::ChatSockets>().Open(), 0);
}

TEST_F(ChatSocketTest, ARefusedOrUnknownAddressFailsTheAttempt) {
    uint16_t closedPort = 0;
    {
        RawChatServer gone;
        // The system picked this port as a free one and it is released with the server, so a
        // connection to it is refused unless another program takes it first.
        closedPort = gone.Port();
    }
    for (const char* host : {"127.0.0.1", "no-such-host.invalid"}) {
        SCOPED_TRACE(host);
        // Without the reset, the first host's failure would satisfy the second host's wait at
        // once.
        seen = {};
        ChatSocket socket(*engine, Record());
        socket.Connect(host, closedPort);
        ASSERT_TRUE(RunUntil([&] { return seen.failed > 0; }));
        EXPECT_EQ(seen.connected, 0);
        EXPECT_FALSE(socket.IsConnecting());
        EXPECT_FALSE(socket.IsConnected());
    }
}

TEST_F(ChatSocketTest, NothingIsHandedOverAfterClose) {
    RawChatServer server;
    ChatSocket socket(*engine, Record());
    socket.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(RunUntil([&] { return socket.IsConnected() && server.HasClient(); }));
    server.Send("[0]");
    // The bytes may already wait in the main thread's queue: Close must still silence them.
    engine->Get<platform::ChatSockets>().WaitForTraffic(std::chrono::milliseconds(200));
    socket.Close();
    server.CloseClient();
    // These frames would deliver whatever was still queued, and the peer's closing as well.
    engine->RunFrames(5);
    EXPECT_EQ(seen.received, "");
    EXPECT_FALSE(seen.ended.has_value());
    socket.Write("[2:p:n:after]");  // not connected: dropped
    EXPECT_EQ(engine->Get<platform::ChatSockets>().Open(), 0);
}

TEST_F(ChatSocketTest, AHandlerMayDestroyItsOwnSocket) {
    RawChatServer server;
    std::unique_ptr<ChatSocket> socket;
    ChatSocket::Handlers h = Record();
    h.received = [&](std::string_view bytes) {
        seen.received.append(bytes);
        // The reset comes last so that the handler uses neither bytes nor its captures after the
        // socket that called it is gone.
        socket.reset();
    };
    socket = std::make_unique<ChatSocket>(*engine, h);
    socket->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnected() && server.HasClient(); }));
    server.Send("[0]");
    ASSERT_TRUE(RunUntil([&] { return !socket; }));
    EXPECT_EQ(seen.received, "[0]");
}

// Close never waits for the worker: it may still be reading, or connecting, when the socket and
// the engine are gone, and must touch neither (the sanitizers watch for it).
TEST_F(ChatSocketTest, CloseLeavesTheWorkerBehindTouchingNothingOfTheSocketOrTheEngine) {
    {
        RawChatServer server;
        auto socket = std::make_unique<ChatSocket>(*engine, Record());
        socket->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(RunUntil([&] { return socket->IsConnected() && server.HasClient(); }));
        for (int i = 0; i < 200; ++i) server.Send("[5:" + std::string(1000, 'x') + "]");  // the worker is busy reading
        // No frame has run since the sends, about 200 KB of them, so the socket goes before any of
        // those bytes were handed over.
        socket.reset();
        engine.reset();
    }
    engine = engine::Engine::CreateManual();
    seen = {};
    engine::testing::StalledListener listener;
    auto socket = std::make_unique<ChatSocket>(*engine, Record());
    socket->Connect("127.0.0.1", static_cast<uint16_t>(listener.Port()));
    ASSERT_TRUE(listener.WaitForConnecting(1, std::chrono::seconds(30)));
    socket.reset();
    engine.reset();
    // Neither outcome may be reported for an attempt cut off half way; the sum checks both
    // counters at once.
    EXPECT_EQ(seen.connected + seen.failed, 0);
}

}  // namespace
