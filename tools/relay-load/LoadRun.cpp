/*
 * Puts a relay server under load with many simulated players and prints what it measured: idle
 * connections, room creation, event round trips beside a plain echo, a growing lobby and
 * matchmaking waits. Bots are first connected and signed in with blocking calls on short-lived
 * threads. Where a phase then needs live traffic, handlers are installed and read loops posted
 * before the pool runs, and from then on a bot's socket, timer and outbox belong to its one io
 * thread. Samples gathered there are read once the pool has stopped and joined its threads.
 */
#include "relay-load/LoadRun.h"

#include <sys/socket.h>

#include <utility>  // first: Boost 1.74's coroutine support uses std::exchange without including it
#include <boost/asio.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/relay/wire/Codec.h"
#include "services/relay/wire/Position.h"
#include "tools/LoadFigures.h"

namespace relayload {

namespace asio = boost::asio;
namespace wire = services::relay::wire;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using wire::ClientMessage;
using wire::ServerMessage;
using wire::Value;

namespace {

// The relay admits 64 connections per address: the bots spread over loopback addresses.
constexpr int kPerAddress = 50;
constexpr int kSetupThreads = 8;
constexpr int kIoThreads = 4;

std::string LoopbackAddress(int bot) {
    const int n = bot / kPerAddress;
    return "127.1." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
}

using bacteria_tools::RssKiB;

using bacteria_tools::Percentile;

// Event loops with exactly one thread each, so handlers of one bot never run at the same time and
// need no locks. Sockets and timers refer to these contexts: declare a pool before its bots, so
// that it is destroyed after them.
class IoPool {
public:
    IoPool() {
        for (int i = 0; i < kIoThreads; ++i) {
            contexts_.push_back(std::make_unique<asio::io_context>());
            // The guard keeps run() from returning while a context has no handlers waiting.
            guards_.emplace_back(contexts_.back()->get_executor());
        }
    }
    ~IoPool() { Stop(); }
    // Bots 0, 4 and 8 share a context, while neighbours such as 0 and 1 get different ones.
    asio::io_context& For(int bot) { return *contexts_[static_cast<std::size_t>(bot) % contexts_.size()]; }
    void Run() {
        for (auto& c : contexts_) threads_.emplace_back([&c] { c->run(); });
    }
    // Handlers not yet run are left undone. Joining makes what the io threads wrote readable by
    // the caller, and clearing the threads lets the destructor call this again after an explicit
    // Stop.
    void Stop() {
        for (auto& c : contexts_) c->stop();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }

private:
    std::vector<std::unique_ptr<asio::io_context>> contexts_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
};

// One bot: set up with blocking calls, then driven by its io context.
struct Bot {
    explicit Bot(asio::io_context& io) : socket(io), timer(io) {}

    // host has to be a numeric IPv4 address, since make_address parses and does not look up names.
    // An empty from leaves the source address to the system; otherwise port 0 asks for any free
    // port on it.
    bool Connect(const std::string& host, int port, const std::string& from) {
        boost::system::error_code error;
        socket.open(tcp::v4(), error);
        if (!from.empty()) socket.bind(tcp::endpoint(asio::ip::make_address(from), 0), error);
        socket.connect(tcp::endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port)), error);
        if (error) {
            std::fprintf(stderr, "connect from %s: %s\n", from.c_str(), error.message().c_str());
            return false;
        }
        // Small frames leave at once instead of being held back to be joined with later ones,
        // which would show up in the measured times.
        socket.set_option(tcp::no_delay(true), error);
        timeval limit{10, 0};
        setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        return true;
    }
    // Blocks until the whole frame is handed over. Only for the set-up phase: mixed with writes
    // started by Queue, the bytes of two frames could interleave.
    void SendNow(const std::vector<std::uint8_t>& frame) {
        boost::system::error_code error;
        asio::write(socket, asio::buffer(frame), error);
    }
    // Blocks until a message of that type; false when the connection ends or stays silent.
    bool Await(ServerMessage type, wire::Message* out = nullptr) {
        // Frames already buffered are taken before the socket is read, because one read can bring
        // several. Frames of other types are dropped, and bytes behind the awaited frame stay in
        // reader for the next Await or for ReadLoop.
        for (;;) {
            wire::Message message;
            std::string why;
            const auto result = reader.Next(message, why);
            if (result == wire::FrameReader::Result::Error) return false;
            if (result == wire::FrameReader::Result::Frame) {
                if (message.type == static_cast<std::uint8_t>(type)) {
                    if (out) *out = std::move(message);
                    return true;
                }
                // Tested after the wanted type, so a caller could still await Disconnected itself.
                if (message.type == static_cast<std::uint8_t>(ServerMessage::Disconnected)) return false;
                continue;
            }
            // Reached only when the reader holds no complete frame and needs more bytes.
            std::uint8_t buffer[4096];
            boost::system::error_code error;
            const std::size_t n = socket.read_some(asio::buffer(buffer), error);
            if (error) return false;
            reader.Feed({buffer, n});
        }
    }
    // Signs its own token with key, valid for an hour from now, so no other service is asked for
    // one. The id in the token and the one in the frame are the same.
    bool SignIn(const std::string& key, const std::string& id) {
        const std::string token = services::SignPlayerToken(key, {"relay", id, services::NowSeconds() + 3600});
        SendNow(wire::EncodeFrame(ClientMessage::Authenticate,
                                  {Value::String(id), Value::String(token), Value::String("load"), Value::String(id)}));
        return Await(ServerMessage::Authenticated);
    }

    // The async half: every message read goes to onMessage, on the bot's io thread.
    void ReadLoop() {
        // The handler keeps a bare this, so the bot must stay alive while its context runs. The
        // next read starts only after this chunk is fed and handled, which keeps one read at a
        // time on readBuffer. An error ends the loop.
        socket.async_read_some(asio::buffer(readBuffer), [this](const boost::system::error_code& error, std::size_t n) {
            if (error) return;
            reader.Feed({readBuffer.data(), n});
            wire::Message message;
            std::string why;
            wire::FrameReader::Result result;
            while ((result = reader.Next(message, why)) == wire::FrameReader::Result::Frame) onMessage(message);
            if (result == wire::FrameReader::Result::Error) {
                broken = true;  // a frame past the reader's bounds: a real client drops here
                return;
            }
            ReadLoop();
        });
    }
    // The front of outbox is the frame being written, so only a push into an empty outbox starts a
    // write; later frames wait for WriteNext to reach them. Call it on the bot's io thread once
    // the pool runs.
    void Queue(std::vector<std::uint8_t> frame) {
        outbox.push_back(std::move(frame));
        if (outbox.size() == 1) WriteNext();
    }
    void WriteNext() {
        // The write reads the front frame's own memory, so the frame is erased only on completion.
        // A push_back meanwhile may move the inner vectors, but their bytes stay where they are.
        asio::async_write(socket, asio::buffer(outbox.front()), [this](const boost::system::error_code& error, std::size_t) {
            if (error) return;
            outbox.erase(outbox.begin());
            if (!outbox.empty()) WriteNext();
        });
    }

    tcp::socket socket;
    asio::steady_timer timer;
    wire::FrameReader reader{wire::Limits{1u << 20, 64, 1u << 20, 1u << 16}};
    std::array<std::uint8_t, 16 * 1024> readBuffer{};
    std::vector<std::vector<std::uint8_t>> outbox;
    std::function<void(const wire::Message&)> onMessage;
    // Filled on the bot's io thread and read by Collect after the pool has stopped.
    std::vector<double> rttMicros;
    std::function<void()> onTick;
    std::chrono::nanoseconds period{};
    // The next expiry is counted from the last planned one, not from now, so a late tick does not
    // shift those after it. With a period of 100 ms, ticks planned at 30, 130 and 230 ms keep
    // those times even if the first runs 20 ms late.
    void Tick() {
        onTick();
        timer.expires_at(timer.expiry() + period);
        timer.async_wait([this](const boost::system::error_code& error) {
            if (!error) Tick();
        });
    }
    int passes = 0;  // echo: passes of the current round trip
    // Atomic because RunLobby reads it from the main thread while the io threads are running.
    std::atomic<bool> broken{false};
};

// Runs work(i) for i in [0, count) on kSetupThreads threads; the seconds it took.
template <class Work>
double Parallel(int count, Work work) {
    // Threads draw the next index from a shared counter, so a slow item holds up only its own
    // thread. work runs on several threads at once and may touch only what belongs to its index,
    // or atomics. With count 3 the draws 0, 1 and 2 are worked and any draw of 3 or more ends its
    // thread.
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    for (int t = 0; t < kSetupThreads; ++t)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++) work(i);
        });
    for (auto& t : threads) t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Steady clock time has meaning only within this process, which is enough here because the sender
// of a timestamp is also the one that reads it back.
std::int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A selection's event (code 2), of a move's size: the service passes it unread, where a move of a
// match room is checked against the board and these would be refused.
std::vector<std::uint8_t> MoveFrame(std::int64_t sentAt) {
    // SentAt depends on this layout: the payload is the third field and the send time its first
    // item.
    return wire::EncodeFrame(ClientMessage::RaiseEvent,
                             {Value::Byte(2), Value::Byte(0),
                              Value::Array({Value::Int64(sentAt), wire::PositionValue({3, 4}), wire::PositionValue({4, 5})})});
}

// Gives 0 when the message has another number of fields, or a payload that is empty or does not
// start with an integer.
std::int64_t SentAt(const wire::Message& event) {
    // The relay's Event: code, sender, payload; the echo's frame comes back as the RaiseEvent sent.
    const Value& payload = event.fields.size() == 3 ? event.fields[2] : Value();
    // The conditional above makes a temporary value, which the reference keeps alive until the
    // return.
    return payload.Size() > 0 ? payload.Items()[0].AsInt64().value_or(0) : 0;
}

// Each room's first player starts a round trip every period; the measured span is recorded.
struct Play {
    std::atomic<bool> recording{false};
    std::chrono::nanoseconds period;
};

// The first tick falls at a random point within one period, so the rooms do not all send at the
// same instant. Tick then keeps that offset.
void StartTicks(Bot& bot, Play& play, std::mt19937& random, std::function<void()> tick) {
    bot.onTick = std::move(tick);
    bot.period = play.period;
    bot.timer.expires_after(std::chrono::nanoseconds(std::uniform_int_distribution<long>(0, play.period.count())(random)));
    bot.timer.async_wait([&bot](const boost::system::error_code& error) {
        if (!error) bot.Tick();
    });
}

// Percentiles in microseconds, over the number of round trips in samples.
struct Figures {
    double p50 = 0, p99 = 0;
    std::size_t samples = 0;
};

// Pools the samples of all bots before taking percentiles, so each round trip weighs the same
// whichever room it came from. Call it only after the pool has stopped.
Figures Collect(const std::vector<std::unique_ptr<Bot>>& bots) {
    std::vector<double> all;
    for (const auto& bot : bots) all.insert(all.end(), bot->rttMicros.begin(), bot->rttMicros.end());
    return {Percentile(all, 0.5), Percentile(all, 0.99), all.size()};
}

// Work posted earlier starts moving at Run. A sample counts by when its round trip ends, so one
// begun during the warm-up can still be recorded. Once this returns, the io threads are joined and
// the samples can be read.
void Measure(IoPool& pool, Play& play, double seconds) {
    pool.Run();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // warm up
    play.recording = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    play.recording = false;
    pool.Stop();
}

// A fresh player's wait: connect, sign in, one ping answered; milliseconds, or -1 when it failed.
double FreshAnswer(const RunOptions& o, int index) {
    asio::io_context io;
    Bot bot(io);
    const auto start = Clock::now();
    if (!bot.Connect(o.relayHost, o.relayPort, "127.2.0." + std::to_string(1 + index % 250)) ||
        !bot.SignIn(o.key, "fresh" + std::to_string(index)))
        return -1;
    bot.SendNow(wire::EncodeFrame(ClientMessage::Ping, {}));
    if (!bot.Await(ServerMessage::Pong)) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// 4. Lobbies full of rooms that show the most lobby properties they may: seekers in the lobby
// read every list with the client's bounds, and a fresh player is timed, as the rooms grow.
int RunLobby(const RunOptions& o) {
    IoPool pool;
    std::vector<std::unique_ptr<Bot>> seekers, creators;
    for (int i = 0; i < o.seekers; ++i) seekers.push_back(std::make_unique<Bot>(pool.For(i)));
    for (int i = 0; i < o.lobbyRooms; ++i) creators.push_back(std::make_unique<Bot>(pool.For(i)));
    std::atomic<int> failed{0}, lists{0};
    Parallel(o.seekers, [&](int i) {
        Bot& bot = *seekers[static_cast<std::size_t>(i)];
        // Replaced before connecting, while the old reader holds no bytes.
        bot.reader = wire::FrameReader(wire::Limits{});  // the bounds the game's client holds the service to
        if (!bot.Connect(o.relayHost, o.relayPort, LoopbackAddress(i)) || !bot.SignIn(o.key, "seek" + std::to_string(i)))
            return void(++failed);
        bot.SendNow(wire::EncodeFrame(ClientMessage::JoinLobby, {}));
        if (!bot.Await(ServerMessage::LobbyJoined)) ++failed;
    });
    if (failed > 0) {
        std::printf("lobby: %d seekers failed to join\n", failed.load());
        return 1;
    }
    // Handlers are in place before the pool runs, and posting ReadLoop makes the first read start
    // on the bot's own io thread.
    for (auto& seeker : seekers) {
        Bot* bot = seeker.get();
        bot->onMessage = [&lists](const wire::Message& m) {
            if (m.type == static_cast<std::uint8_t>(ServerMessage::RoomList)) ++lists;
        };
        asio::post(bot->socket.get_executor(), [bot] { bot->ReadLoop(); });
    }
    pool.Run();
    // The most a room may show in a lobby: keys of three bytes and strings, 256 bytes in all.
    Value properties = Value::Dictionary();
    properties.Set("k00", Value::String(std::string(200, 'p'))).Set("k01", Value::String(std::string(27, 'q')));
    const Value keys = Value::Array({Value::String("k00"), Value::String("k01")});
    std::printf("lobby             %d seekers; rooms showing %d bytes of lobby properties each\n", o.seekers, 256);
    int made = 0, answeredInTime = 0;
    bool intact = true;
    // Steps double: for 1000 rooms, made goes through 100, 300, 700 and 1000, the last step being
    // cut to the target.
    for (int step = 100; made < o.lobbyRooms && intact; step *= 2) {
        const int target = std::min(o.lobbyRooms, made + step);
        Parallel(target - made, [&](int k) {
            // made stays unchanged until Parallel returns, so each k picks a creator not used
            // before. Their connections stay open in creators through the later steps.
            const int i = made + k;
            Bot& bot = *creators[static_cast<std::size_t>(i)];
            // Numbering goes on after the seekers, so both groups share one spread of addresses:
            // with 20 seekers, creator 30 is number 50 and gets 127.1.0.2.
            if (!bot.Connect(o.relayHost, o.relayPort, LoopbackAddress(o.seekers + i)) ||
                !bot.SignIn(o.key, "host" + std::to_string(i)))
                return void(++failed);
            bot.SendNow(wire::EncodeFrame(ClientMessage::CreateRoom,
                                          {Value::Byte(2), Value::Bool(true), Value::Bool(true), properties, keys}));
            if (!bot.Await(ServerMessage::RoomJoined)) ++failed;
        });
        made = target;
        // The printed difference covers the pause and the five probes after it, not only the 600
        // ms.
        const int before = lists.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));  // lists go out every 200 ms
        std::vector<double> waits;
        for (int f = 0; f < 5; ++f) waits.push_back(FreshAnswer(o, made + f));
        const double median = Percentile(waits, 0.5);
        int broken = 0;
        for (const auto& seeker : seekers) broken += seeker->broken ? 1 : 0;
        // The smallest wait is checked because a median can hide a failed probe: 3, 4, -1, 5 and 4
        // have a median near 4, but the -1 still ends the run.
        intact = failed == 0 && broken == 0 && *std::min_element(waits.begin(), waits.end()) >= 0;
        // made only grows, so this ends as the largest number of rooms that met the limit.
        if (intact && median <= 100) answeredInTime = made;
        std::printf("  %5d rooms      %6d lists read, %d seekers dropped a frame, fresh player answered in %.1f ms "
                    "(median of 5)\n",
                    made, lists.load() - before, broken, median);
        std::fflush(stdout);
    }
    pool.Stop();
    std::printf("  a fresh player was answered within 100 ms with up to %d such rooms%s\n", answeredInTime,
                intact ? "" : " (the run stopped at a failure)");
    return intact ? 0 : 1;
}

}  // namespace

// Runs the phases one after another, each in its own scope so that its connections close before
// the next begins. Returns 1 at the first phase with a failed set-up; otherwise the result is that
// of the lobby phase, or 0 without one.
int Run(const RunOptions& o) {
    std::printf("relay %s:%d, echo %s:%d\n", o.relayHost.c_str(), o.relayPort, o.echoHost.c_str(), o.echoPort);
    std::fflush(stdout);

    // 1. Idle connections: signed in, nothing more.
    if (o.idle > 0) {
        // This pool is never run: the sockets need a context to exist, but the phase uses only
        // blocking calls.
        IoPool pool;
        std::vector<std::unique_ptr<Bot>> idle;
        for (int i = 0; i < o.idle; ++i) idle.push_back(std::make_unique<Bot>(pool.For(i)));
        // A relayPid of 0 means no process to look at, and the memory figures are left out.
        const long before = o.relayPid ? RssKiB(o.relayPid) : 0;
        std::atomic<int> failed{0};
        const double took = Parallel(o.idle, [&](int i) {
            Bot& bot = *idle[static_cast<std::size_t>(i)];
            if (!bot.Connect(o.relayHost, o.relayPort, LoopbackAddress(i)) || !bot.SignIn(o.key, "idle" + std::to_string(i)))
                ++failed;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long after = o.relayPid ? RssKiB(o.relayPid) : 0;
        std::printf("idle connections  %d signed in (%d failed) in %.2f s: %.0f per second\n", o.idle - failed.load(),
                    failed.load(), took, (o.idle - failed.load()) / took);
        // Growth is shared among the connections that signed in: 20000 KiB more with 1000 of them
        // is 20 KiB each. The max avoids dividing by zero when none did.
        if (o.relayPid)
            std::printf("relay memory      %ld KiB before, %ld KiB with them: %.2f KiB per idle connection\n", before, after,
                        static_cast<double>(after - before) / std::max(1, o.idle - failed.load()));
        std::fflush(stdout);
        if (failed > 0) return 1;
    }

    Play play;
    // rate is events per second and must not be zero: 10 gives 100,000,000 ns, or 100 ms.
    play.period = std::chrono::nanoseconds(static_cast<long>(1e9 / o.rate));
    std::mt19937 random(7);

    // 2. Rooms: each pair signs in, then one creates and the other joins by name.
    Figures relay;
    {
        IoPool pool;
        std::vector<std::unique_ptr<Bot>> first, second;
        // Players 2i and 2i + 1 land on different contexts, so the two sides of a room are served
        // by different io threads.
        for (int i = 0; i < o.rooms; ++i) {
            first.push_back(std::make_unique<Bot>(pool.For(2 * i)));
            second.push_back(std::make_unique<Bot>(pool.For(2 * i + 1)));
        }
        std::atomic<int> failed{0};
        // Signing in is a separate pass, so the time taken below covers only creating and joining
        // rooms.
        Parallel(o.rooms, [&](int i) {
            const auto n = static_cast<std::size_t>(i);
            if (!first[n]->Connect(o.relayHost, o.relayPort, LoopbackAddress(2 * i)) ||
                !second[n]->Connect(o.relayHost, o.relayPort, LoopbackAddress(2 * i + 1)) ||
                !first[n]->SignIn(o.key, "a" + std::to_string(i)) || !second[n]->SignIn(o.key, "b" + std::to_string(i)))
                ++failed;
        });
        const double took = Parallel(o.rooms, [&](int i) {
            const auto n = static_cast<std::size_t>(i);
            first[n]->SendNow(wire::EncodeFrame(ClientMessage::CreateRoom,
                                                {Value::Byte(2), Value::Bool(true), Value::Bool(true),
                                                 Value::Dictionary().Set("m", Value::String("05_Arena")),
                                                 Value::Array({Value::String("m")})}));
            wire::Message joined;
            if (!first[n]->Await(ServerMessage::RoomJoined, &joined)) return void(++failed);
            // The first field of the creator's RoomJoined is sent back as the room to join.
            second[n]->SendNow(wire::EncodeFrame(ClientMessage::JoinRoom, {joined.fields[0]}));
            // Waiting on both sides makes sure the pair has met before play begins, and takes
            // PlayerEntered out of the creator's stream.
            if (!second[n]->Await(ServerMessage::RoomJoined) || !first[n]->Await(ServerMessage::PlayerEntered))
                ++failed;
        });
        std::printf("rooms             %d created and joined in %.2f s: %.0f per second (%d failed)\n", o.rooms, took,
                    o.rooms / took, failed.load());
        std::fflush(stdout);
        if (failed > 0) return 1;

        // 3a. Play: the first player's event goes to the second, which sends it straight back.
        for (int i = 0; i < o.rooms; ++i) {
            Bot& a = *first[static_cast<std::size_t>(i)];
            Bot& b = *second[static_cast<std::size_t>(i)];
            // The second player returns the first one's timestamp unchanged, so the time is both
            // taken and compared by the first and covers four hops: to the relay, to b, to the
            // relay and back.
            b.onMessage = [&b](const wire::Message& m) {
                if (m.type == static_cast<std::uint8_t>(ServerMessage::Event)) b.Queue(MoveFrame(SentAt(m)));
            };
            a.onMessage = [&a, &play](const wire::Message& m) {
                if (m.type != static_cast<std::uint8_t>(ServerMessage::Event) || !play.recording) return;
                // Nanoseconds to microseconds: sent at 1,000,000 and back at 1,250,000 is recorded
                // as 250.
                a.rttMicros.push_back(static_cast<double>(NowNanos() - SentAt(m)) / 1000.0);
            };
            // These run only once Measure starts the pool, after this loop has ended. That works
            // because a and b refer to bots owned by the vectors, not to anything local to one
            // pass.
            asio::post(a.socket.get_executor(), [&a] { a.ReadLoop(); });
            asio::post(b.socket.get_executor(), [&b] { b.ReadLoop(); });
            asio::post(a.socket.get_executor(), [&a, &play, &random] {
                StartTicks(a, play, random, [&a] { a.Queue(MoveFrame(NowNanos())); });
            });
        }
        Measure(pool, play, o.seconds);
        // Only the first players record round trips.
        relay = Collect(first);
    }

    // 3b. The same round trips through the plain echo: twice through it per round trip.
    Figures echo;
    {
        // play is used again with the same period, and Measure left recording false, so this
        // warm-up goes unrecorded too.
        IoPool pool;
        std::vector<std::unique_ptr<Bot>> first, second;
        for (int i = 0; i < o.rooms; ++i) {
            first.push_back(std::make_unique<Bot>(pool.For(2 * i)));
            second.push_back(std::make_unique<Bot>(pool.For(2 * i + 1)));  // held open, as the relay's second players
        }
        std::atomic<int> failed{0};
        Parallel(o.rooms, [&](int i) {
            const auto n = static_cast<std::size_t>(i);
            if (!first[n]->Connect(o.echoHost, o.echoPort, "") || !second[n]->Connect(o.echoHost, o.echoPort, "")) ++failed;
        });
        if (failed > 0) {
            std::printf("echo: %d connections failed\n", failed.load());
            return 1;
        }
        for (int i = 0; i < o.rooms; ++i) {
            Bot& a = *first[static_cast<std::size_t>(i)];
            a.onMessage = [&a, &play](const wire::Message& m) {
                // The first return is sent out again with its timestamp intact and the second
                // completes the trip. That makes four hops, as many as through the relay with its
                // two players.
                if (++a.passes == 1) {
                    a.Queue(wire::EncodeFrame(m.type, m.fields));
                    return;
                }
                a.passes = 0;
                if (play.recording) a.rttMicros.push_back(static_cast<double>(NowNanos() - SentAt(m)) / 1000.0);
            };
            asio::post(a.socket.get_executor(), [&a] { a.ReadLoop(); });
            asio::post(a.socket.get_executor(), [&a, &play, &random] {
                StartTicks(a, play, random, [&a] { a.Queue(MoveFrame(NowNanos())); });
            });
        }
        Measure(pool, play, o.seconds);
        echo = Collect(first);
    }

    std::printf("round trip        %d rooms, an event every %.0f ms each, %.0f s\n", o.rooms, 1000.0 / o.rate, o.seconds);
    std::printf("  relay           p50 %8.1f us   p99 %8.1f us   (%zu round trips)\n", relay.p50, relay.p99, relay.samples);
    std::printf("  plain echo      p50 %8.1f us   p99 %8.1f us   (%zu round trips)\n", echo.p50, echo.p99, echo.samples);
    // The ratio is left out when the echo has no usable figures, which would mean dividing by
    // zero.
    if (echo.p50 > 0 && echo.p99 > 0)
        std::printf("  ratio           p50 %8.2f      p99 %8.2f\n", relay.p50 / echo.p50, relay.p99 / echo.p99);
    std::fflush(stdout);
    return o.lobbyRooms > 0 ? RunLobby(o) : 0;
}

// Signs all players in, has them ask for a match spread over o.spread seconds, and times each from
// the ask to the first sign of an opponent. Returns 0 only when every player was paired before the
// wait ran out.
int Meet(const MeetOptions& o) {
    IoPool pool;
    std::vector<std::unique_ptr<Bot>> bots;
    for (int i = 0; i < o.players; ++i) bots.push_back(std::make_unique<Bot>(pool.For(i)));
    std::atomic<int> failed{0};
    Parallel(o.players, [&](int i) {
        Bot& bot = *bots[static_cast<std::size_t>(i)];
        if (!bot.Connect(o.relayHost, o.relayPort, LoopbackAddress(i)) || !bot.SignIn(o.key, "meet" + std::to_string(i)))
            ++failed;
    });
    if (failed > 0) {
        std::printf("meet: %d players failed to sign in\n", failed.load());
        return 1;
    }
    // The game's search: a room of two with its map and rank, any rank accepted.
    std::mt19937 random(11);
    // Slot n is written only on bot n's io thread and read after the pool stops; the vectors never
    // grow, so the slots stay put. A default time_point means it has not happened yet.
    std::vector<Clock::time_point> asked(bots.size()), paired(bots.size());
    // Counts players who have an opponent, not rooms, so a full room adds two and the target is
    // o.players.
    std::atomic<int> pairs{0};
    // The 200 ms leave time to start the io threads before the first ask is due.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    for (std::size_t n = 0; n < bots.size(); ++n) {
        Bot& bot = *bots[n];
        const int rank = std::uniform_int_distribution<int>(0, 40)(random);
        bot.onMessage = [&, n](const wire::Message& m) {
            const auto type = static_cast<ServerMessage>(m.type);
            // The player who joins a waiting one sees two entries in the seventh field at once;
            // the one who waited learns of it through PlayerEntered. The size is tested before
            // field 6 is read.
            const bool full = type == ServerMessage::RoomJoined && m.fields.size() >= 7 && m.fields[6].Size() == 2;
            // Only the first sign counts, so a later PlayerEntered neither moves the time nor
            // counts the player twice.
            if ((full || type == ServerMessage::PlayerEntered) && paired[n] == Clock::time_point{}) {
                paired[n] = Clock::now();
                ++pairs;
            }
        };
        // Asks are evenly spaced: with a spread of 2 s and 100 players, player 50 asks 1 s after
        // start and the last one at 1.98 s.
        const auto at = start + std::chrono::nanoseconds(static_cast<long>(o.spread * 1e9 * static_cast<double>(n) /
                                                                           static_cast<double>(bots.size())));
        // Reading starts before the timer is set, so an answer finds the read loop already
        // running. n, at and rank are copied because they change or end with each pass of the
        // loop.
        asio::post(bot.socket.get_executor(), [&bot, &asked, n, at, rank] {
            bot.ReadLoop();
            bot.timer.expires_at(at);
            bot.timer.async_wait([&bot, &asked, n, rank](const boost::system::error_code& error) {
                if (error) return;
                // Taken just before the request is queued, so the wait includes sending it.
                asked[n] = Clock::now();
                bot.Queue(wire::EncodeFrame(
                    ClientMessage::MatchRoom,
                    {Value::Int32(-1), Value::Array({Value::String("m")}), Value::String("r"), Value::Byte(2),
                     Value::Bool(true), Value::Bool(true),
                     Value::Dictionary().Set("m", Value::String("05_Arena")).Set("r", Value::Int32(rank)),
                     Value::Array({Value::String("m"), Value::String("r")})}));
            });
        });
    }
    pool.Run();
    // A bounded wait: the figures say how many were paired when it ended.
    const auto giveUp = start + std::chrono::duration<double>(o.spread) + std::chrono::seconds(10);
    while (pairs < o.players && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Stopped before asked and paired are read, since the io threads may still be writing to them.
    pool.Stop();
    // Players never paired are left out of the percentiles; they show only in the paired count and
    // in the return value.
    std::vector<double> waits;
    for (std::size_t n = 0; n < bots.size(); ++n)
        if (paired[n] != Clock::time_point{} && asked[n] != Clock::time_point{})
            waits.push_back(std::chrono::duration<double, std::milli>(paired[n] - asked[n]).count());
    std::printf("meet              %d players asked to be matched within %.1f s\n", o.players, o.spread);
    std::printf("  paired          %zu of %d; from the ask to an opponent p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                waits.size(), o.players, Percentile(waits, 0.5), Percentile(waits, 0.99),
                waits.empty() ? 0.0 : *std::max_element(waits.begin(), waits.end()));
    std::fflush(stdout);
    return static_cast<int>(waits.size()) == o.players ? 0 : 1;
}

}  // namespace relayload
