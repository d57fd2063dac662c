#pragma once
// One TCP connection of the game's chat: connect with a time limit, reads
// handed over as the byte chunks the network delivered, writes queued and
// sent in the order asked, and a close. game/ never sees the socket library.
//
// Threads: each socket that is connecting or connected runs its own worker
// thread (a chat client has one connection at a time, so a shared pool buys
// nothing). Every handler runs on the main thread, in the engine's
// posted-work phase. After Close (or the destructor) no handler runs again,
// even for completions already on their way: the main thread drops them.
// Close never waits for the worker, so no teardown waits on the network.
//
// Framing is the caller's: a chunk may hold half a command, or several.
//
// What it deliberately does not do: reconnect, keep-alives, TLS.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/Core/Engine.h"

namespace platform {

class ChatSocket {
public:
    // Why an open connection ended, when it was not closed by the caller.
    enum class Ended {
        ByPeer,       // the other side closed it (a read of 0 bytes)
        ReadFailed,   // the network broke it while reading
        WriteFailed,  // a write could not be completed
    };

    struct Handlers {
        std::function<void()> connected;
        std::function<void(const std::string& why)> connectFailed;  // refused, unknown host, time-out
        std::function<void(std::string_view bytes)> received;
        std::function<void(Ended how, const std::string& why)> ended;
    };

    // A safety net under the caller's own wait: an attempt never outlives this.
    static constexpr std::chrono::seconds kDefaultConnectLimit{30};
    // Bytes asked for per read: one buffer, made once per connection.
    static constexpr std::size_t kReadBufferBytes = 16 * 1024;

    ChatSocket(engine::Engine& engine, Handlers handlers);
    ~ChatSocket();
    ChatSocket(const ChatSocket&) = delete;
    ChatSocket& operator=(const ChatSocket&) = delete;

    // Starts connecting to host:port (a name or an address); closes what was there first.
    void Connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit = kDefaultConnectLimit);
    // Queues bytes to send; nothing when not connected. Writes never interleave.
    void Write(std::string bytes);
    // Ends the attempt or the connection; no handler runs after it. Never waits: the worker
    // finishes on its own (a name lookup in progress may keep it a while) and touches nothing of
    // the socket's or the engine's once Close has returned.
    void Close();

    bool IsConnecting() const { return state_ == State::Connecting; }
    bool IsConnected() const { return state_ == State::Connected; }

private:
    enum class State { Idle, Connecting, Connected };
    struct Connection;
    struct Link;

    engine::Engine& engine_;
    Handlers handlers_;
    State state_ = State::Idle;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<Link> link_;
};

// What every chat socket of an engine shares: how many are open, and a way for a run on a
// manual clock to give them real time (a scripted run's frames would otherwise fly past a
// server's answer).
class ChatSockets final : public engine::Service {
public:
    explicit ChatSockets(engine::Engine&) {}

    // Sockets connecting or connected now (main thread).
    int Open() const { return open_; }
    // Blocks until a socket has something for the main thread or limit passed; at once when
    // none is open.
    void WaitForTraffic(std::chrono::milliseconds limit);

private:
    friend class ChatSocket;
    void Opened() { ++open_; }
    void Closed() { --open_; }
    void Notify();

    int open_ = 0;
    std::mutex mutex_;
    std::condition_variable traffic_;
    uint64_t posted_ = 0;
    uint64_t seen_ = 0;  // main thread
};

}  // namespace platform
