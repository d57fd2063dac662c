#pragma once
// One client's connection to the room service: reads its frames in order,
// checks each message's shape and hands it to the rooms; queues what the rooms
// send it, within its bound, and writes it out.
#include <utility>  // first: Boost 1.74's coroutine support uses std::exchange without including it
#include <boost/asio.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "services/relay/Rooms.h"

namespace services::relay {

// What every connection of one server shares.
struct RelayContext {
    const RelaySettings& settings;
    Rooms& rooms;
    // Called once per admitted connection when it ends, with its address.
    std::function<void(const std::string& address)> release;
    // Asks, off the connection's threads, whether the player is banned, and calls back with the
    // answer from there; empty when bans are not checked.
    std::function<void(const std::string& playerId, std::function<void(bool banned)> answer)> askBanned;
};

class Connection final : public Player, public std::enable_shared_from_this<Connection> {
public:
    Connection(boost::asio::ip::tcp::socket socket, RelayContext& context, std::string address, bool counted);
    ~Connection() override;

    // Starts reading and the time limits.
    void Start();
    // Tells the client why and closes the connection (a refusal at the door, the server stopping).
    void Close(wire::DisconnectCause cause, std::string message) override;
    void Send(const Frame& frame) override;

private:
    using Clock = std::chrono::steady_clock;

    void ReadMore();
    void OnReadable(boost::system::error_code error);
    void OnRead(const boost::system::error_code& error, const std::uint8_t* data, std::size_t bytes);
    // Handles the frames read so far, then reads on (unless the connection closes or waits).
    void HandleFrames();
    // False when the connection is to close.
    bool Handle(wire::Message& message);
    bool Authenticate(const std::vector<wire::Value>& fields);
    void Admitted(std::string playerId, std::string appVersion, std::string nick);
    void OnBanAnswer(bool banned, std::string playerId, std::string appVersion, std::string nick);
    bool Refuse(std::string why);  // a protocol error: log, close
    void WriteNext();
    void OnWritten(const boost::system::error_code& error, std::size_t count);
    void ArmTimer(Clock::time_point at);
    void OnTimer();
    void CloseOnStrand(wire::DisconnectCause cause, std::string message);
    void CloseNow();

    boost::asio::ip::tcp::socket socket_;
    // The socket's own executor: the server accepts every socket on a strand of its own, so
    // everything of one connection runs one at a time without a second strand around it.
    boost::asio::any_io_executor strand_;
    boost::asio::steady_timer timer_;
    RelayContext& context_;
    const std::string address_;
    const bool counted_;

    // Strand only.
    wire::FrameReader reader_;
    bool authenticated_ = false;
    bool awaitingBanCheck_ = false;  // frames after the authentication wait for its answer
    bool closing_ = false;
    bool closed_ = false;
    Clock::time_point lastHeard_;
    std::vector<Frame> writing_;
    std::vector<boost::asio::const_buffer> buffers_;

    // The send queue, filled from any thread.
    std::mutex sendMutex_;
    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    std::size_t frontOffset_ = 0;  // bytes of the first queued frame already sent
    bool writeActive_ = false;
    bool sendClosed_ = false;     // nothing more is queued
    bool flushThenClose_ = false; // close once the queue is written
};

}  // namespace services::relay
