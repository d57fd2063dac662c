/*
 * Runs one connection as a chain of asio handlers on a single worker thread. Start begins the
 * lookup and the Tick chain before the thread exists, and from then on the flags, queue and clocks
 * change only in handlers on that thread, so they need no lock. Send, Close and Abort reach them
 * by posting. Writes go through Push into a queue that WriteNext drains one frame at a time, while
 * ReadMore cuts incoming bytes into messages. Failures, time limits and closing all end in Finish.
 */
#include "platform/RoomService/RoomLink.h"

namespace platform {

namespace asio = boost::asio;
using asio::ip::tcp;
using services::relay::wire::ClientMessage;
using services::relay::wire::ServerMessage;

namespace {

// How often the worker looks at its clocks.
constexpr std::chrono::milliseconds kTick{100};
// What the game may queue before the service has taken it; more means the line is dead.
constexpr std::size_t kMaxQueuedBytes = 1u << 20;
// How long a goodbye may take.
constexpr std::chrono::milliseconds kGoodbyeTime{500};

}  // namespace

RoomLink::RoomLink(RoomConfig config, std::vector<std::uint8_t> helloFrame, Handlers handlers)
    : config_(std::move(config)), hello_(std::move(helloFrame)), handlers_(std::move(handlers)) {}

void RoomLink::Start() {
    // All clocks begin together, so the limit on connecting and authenticating counts from here
    // and includes the name lookup.
    started_ = lastHeard_ = lastSent_ = Clock::now();
    auto self = shared_from_this();
    resolver_.async_resolve(config_.host, std::to_string(config_.port),
                            [this, self](const boost::system::error_code& error, tcp::resolver::results_type results) {
                                // Cancelled operations still run their handlers, so each handler
                                // checks finished_ before it touches the link.
                                if (finished_) return;
                                if (error) return Finish(RoomDisconnectCause::ConnectFailed);
                                asio::async_connect(socket_, results, [this, self](const boost::system::error_code& e,
                                                                                   const tcp::endpoint&) {
                                    if (finished_) return;
                                    if (e) return Finish(RoomDisconnectCause::ConnectFailed);
                                    Connected();
                                });
                            });
    Tick();
    // Detached: nobody waits for the worker (a name lookup cannot be interrupted). It holds the
    // link until its loop has run out, so the link, and its io_context's wait for a lookup in
    // progress, go with the worker.
    std::thread([self] { self->io_.run(); }).detach();
}

void RoomLink::Connected() {
    // Set before the hello is pushed: Push starts a write only on a connected link, and the hello
    // would otherwise sit in the queue.
    connected_ = true;
    boost::system::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    Push(std::move(hello_));
    ReadMore();
}

void RoomLink::ReadMore() {
    socket_.async_read_some(asio::buffer(buffer_), [this, self = shared_from_this()](const boost::system::error_code& error,
                                                                                    std::size_t bytes) {
        if (finished_) return;
        if (error) return Finish(closing_ ? RoomDisconnectCause::ClientDisconnect : RoomDisconnectCause::ServerDisconnect);
        // Any bytes count as a sign of life, even part of a frame.
        lastHeard_ = Clock::now();
        reader_.Feed({buffer_.data(), bytes});
        // One read may bring several frames or only a piece of one. The loop takes out each
        // complete frame, and the rest stays in the reader until the next read.
        for (;;) {
            services::relay::wire::Message message;
            std::string why;
            const auto result = reader_.Next(message, why);
            if (result == services::relay::wire::FrameReader::Result::NeedMore) break;
            if (result == services::relay::wire::FrameReader::Result::Error)
                return Finish(RoomDisconnectCause::ProtocolError);
            const auto type = static_cast<ServerMessage>(message.type);
            if (type == ServerMessage::Ping) {
                Push(services::relay::wire::EncodeFrame(ClientMessage::Pong, {}));
                continue;
            }
            if (type == ServerMessage::Pong) continue;
            // From here Tick measures silence since lastHeard_ instead of the time since Start.
            // The message itself is still handed on.
            if (type == ServerMessage::Authenticated) authenticated_ = true;
            handlers_.onMessage(std::move(message));
        }
        ReadMore();
    });
}

void RoomLink::Send(std::vector<std::uint8_t> frame) {
    asio::post(io_, [this, self = shared_from_this(), frame = std::move(frame)]() mutable { Push(std::move(frame)); });
}

void RoomLink::Push(std::vector<std::uint8_t> frame) {
    // Once closing has begun nothing may follow the goodbye, so later frames are dropped silently.
    if (finished_ || closing_) return;
    outBytes_ += frame.size();
    out_.push_back(std::move(frame));
    // The total includes the frame being written. Exactly 1048576 queued bytes are still accepted;
    // one more ends the link.
    if (outBytes_ > kMaxQueuedBytes) return Finish(RoomDisconnectCause::ClientTimeout);
    // Only one write may run at a time. When one is running, its completion picks up the new
    // frame.
    if (connected_ && !writing_) WriteNext();
}

void RoomLink::WriteNext() {
    if (out_.empty()) {
        writing_ = false;
        // With closing_ set, an empty queue means the goodbye has been written.
        if (closing_) Finish(RoomDisconnectCause::ClientDisconnect);
        return;
    }
    writing_ = true;
    lastSent_ = Clock::now();
    // The buffer points into the front frame, so that frame is removed only on completion.
    // Appending to the deque meanwhile does not move it.
    asio::async_write(socket_, asio::buffer(out_.front()),
                      [this, self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                          if (finished_) return;
                          if (error) return Finish(RoomDisconnectCause::ServerDisconnect);
                          outBytes_ -= out_.front().size();
                          out_.pop_front();
                          WriteNext();
                      });
}

void RoomLink::Close() {
    asio::post(io_, [this, self = shared_from_this()] {
        if (finished_ || closing_) return;
        if (!connected_) return Finish(RoomDisconnectCause::ClientDisconnect);
        // The goodbye tells the service at once; without it the service would learn it from the socket.
        out_.push_back(services::relay::wire::EncodeFrame(ClientMessage::Disconnect, {}));
        // Set after the goodbye is queued. Frames queued earlier still go out first, within the
        // time closeBy_ allows.
        closing_ = true;
        closeBy_ = Clock::now() + kGoodbyeTime;
        if (!writing_) WriteNext();
    });
}

void RoomLink::Abort() {
    asio::post(io_, [this, self = shared_from_this()] { Finish(RoomDisconnectCause::ClientDisconnect); });
}

void RoomLink::Tick() {
    timer_.expires_after(kTick);
    timer_.async_wait([this, self = shared_from_this()](const boost::system::error_code& error) {
        if (error || finished_) return;
        const auto now = Clock::now();
        // Looked at once per tick, so a goodbye that gets stuck ends after roughly 500 to 600 ms.
        if (closing_ && now >= closeBy_) return Finish(RoomDisconnectCause::ClientDisconnect);
        if (!authenticated_ && now - started_ >= config_.timeout)
            return Finish(connected_ ? RoomDisconnectCause::ClientTimeout : RoomDisconnectCause::ConnectFailed);
        if (authenticated_ && now - lastHeard_ >= config_.timeout) return Finish(RoomDisconnectCause::ClientTimeout);
        // With keepAlive at 2000 ms, the ping goes out at the first tick at least 2 s after the
        // last write began.
        if (authenticated_ && !closing_ && now - lastSent_ >= config_.keepAlive)
            Push(services::relay::wire::EncodeFrame(ClientMessage::Ping, {}));
        Tick();
    });
}

void RoomLink::Finish(RoomDisconnectCause cause) {
    if (finished_) return;
    // Set before anything is cancelled, so the first cause wins and onClosed runs once.
    finished_ = true;
    boost::system::error_code ignored;
    resolver_.cancel();
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
    out_.clear();
    handlers_.onClosed(cause);
}

}  // namespace platform
