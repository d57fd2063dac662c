#pragma once
// The room client's connection on its worker thread: connects, authenticates,
// reads frames and writes what the main thread queues, pings while idle and
// notices silence. Everything it hears goes to onMessage / onClosed on the
// worker thread (the client posts it on to the main thread). Nothing waits
// for the worker: it owns the link until its loop has run out.
#include <utility>  // first: Boost 1.74's coroutine support uses std::exchange without including it
#include <boost/asio.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/RoomService/RoomClient.h"
#include "services/relay/wire/Codec.h"

namespace platform {

class RoomLink : public std::enable_shared_from_this<RoomLink> {
public:
    struct Handlers {
        std::function<void(services::relay::wire::Message)> onMessage;
        std::function<void(RoomDisconnectCause)> onClosed;  // exactly once, last
    };

    RoomLink(RoomConfig config, std::vector<std::uint8_t> helloFrame, Handlers handlers);

    void Start();  // starts the worker thread
    // Any thread: queue a frame.
    void Send(std::vector<std::uint8_t> frame);
    // Any thread: say goodbye and close (onClosed(ClientDisconnect) follows).
    void Close();
    // Any thread: close at once, without a goodbye.
    void Abort();

private:
    using Clock = std::chrono::steady_clock;
    void Connected();
    void ReadMore();
    void Push(std::vector<std::uint8_t> frame);
    void WriteNext();
    void Tick();
    void Finish(RoomDisconnectCause cause);

    RoomConfig config_;
    std::vector<std::uint8_t> hello_;
    Handlers handlers_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_{io_};
    boost::asio::ip::tcp::resolver resolver_{io_};
    boost::asio::steady_timer timer_{io_};

    // Worker thread only.
    services::relay::wire::FrameReader reader_;
    std::array<std::uint8_t, 16 * 1024> buffer_{};
    std::deque<std::vector<std::uint8_t>> out_;
    std::size_t outBytes_ = 0;
    bool writing_ = false;
    bool connected_ = false;
    bool authenticated_ = false;
    bool closing_ = false;
    bool finished_ = false;
    Clock::time_point started_, lastHeard_, lastSent_, closeBy_;
};

}  // namespace platform
