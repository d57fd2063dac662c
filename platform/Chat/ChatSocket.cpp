#include "platform/Chat/ChatSocket.h"

#include <boost/asio.hpp>

#include <array>
#include <deque>
#include <thread>

namespace platform {

namespace asio = boost::asio;
using boost::system::error_code;

// What the worker thread owns. The main thread reaches it only through asio::post, except for
// `alive`, which only the main thread reads and writes (in the posted deliveries and in Close).
struct ChatSocket::Connection : std::enable_shared_from_this<Connection> {
    Connection(engine::Engine& e, ChatSocket& o) : engine(e), owner(o), sockets(e.Get<ChatSockets>()) {}

    engine::Engine& engine;
    ChatSocket& owner;  // touched only in deliveries, which run while `alive`
    ChatSockets& sockets;
    bool alive = true;  // main thread

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    asio::ip::tcp::resolver resolver{io};
    asio::ip::tcp::socket socket{io};
    asio::steady_timer deadline{io};
    std::array<char, kReadBufferBytes> buffer{};
    std::deque<std::string> writes;  // the front one is being written
    bool closing = false;            // worker: the connection is over, later errors are not news
    std::thread worker;

    // Runs work on the main thread, only while the connection is still its owner's. A handler
    // may destroy the socket it was called by, so deliveries call copies of the handlers.
    template <class F>
    void Deliver(F work) {
        auto self = shared_from_this();
        engine.Post([self, work = std::move(work)]() mutable {
            if (self->alive) work(self->owner);
        });
        sockets.Notify();
    }

    void Fail(std::string why) {
        if (closing) return;
        closing = true;
        error_code ignored;
        socket.close(ignored);
        deadline.cancel();
        Deliver([why = std::move(why)](ChatSocket& client) {
            const auto handler = client.handlers_.connectFailed;
            client.Close();
            if (handler) handler(why);
        });
    }

    void End(Ended how, std::string why) {
        closing = true;
        Deliver([how, why = std::move(why)](ChatSocket& client) {
            const auto handler = client.handlers_.ended;
            client.Close();
            if (handler) handler(how, why);
        });
    }

    void Start(const std::string& host, uint16_t port, std::chrono::milliseconds limit) {
        auto self = shared_from_this();
        deadline.expires_after(limit);
        deadline.async_wait([self](const error_code& error) {
            if (error == asio::error::operation_aborted) return;
            self->resolver.cancel();
            self->Fail("no connection within the time limit");
        });
        resolver.async_resolve(host, std::to_string(port),
                               [self](const error_code& error, const asio::ip::tcp::resolver::results_type& found) {
                                   if (self->closing) return;
                                   if (error) return self->Fail("cannot find the host: " + error.message());
                                   self->ConnectTo(found);
                               });
    }

    void ConnectTo(const asio::ip::tcp::resolver::results_type& endpoints) {
        auto self = shared_from_this();
        asio::async_connect(socket, endpoints, [self](const error_code& error, const asio::ip::tcp::endpoint&) {
            if (self->closing) return;
            if (error) return self->Fail("cannot connect: " + error.message());
            self->deadline.cancel();
            error_code ignored;
            // Chat lines are small and each one matters at once.
            self->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            self->Deliver([](ChatSocket& client) {
                client.state_ = State::Connected;
                if (const auto handler = client.handlers_.connected) handler();
            });
            self->Read();
        });
    }

    // The loop reads only this connection's socket and ends when it closes.
    void Read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer), [self](const error_code& error, std::size_t n) {
            if (self->closing) return;
            if (!error && n > 0) {
                self->Deliver([bytes = std::string(self->buffer.data(), n)](ChatSocket& client) {
                    if (const auto handler = client.handlers_.received) handler(bytes);
                });
                return self->Read();
            }
            if (!error || error == asio::error::eof) return self->End(Ended::ByPeer, "closed by the other side");
            self->End(Ended::ReadFailed, error.message());
        });
    }

    void Queue(std::string bytes) {
        if (closing) return;
        writes.push_back(std::move(bytes));
        if (writes.size() == 1) WriteFront();  // otherwise the running write takes it next
    }

    void WriteFront() {
        auto self = shared_from_this();
        asio::async_write(socket, asio::buffer(writes.front()), [self](const error_code& error, std::size_t) {
            if (self->closing) return;
            if (error) return self->End(Ended::WriteFailed, error.message());
            self->writes.pop_front();
            if (!self->writes.empty()) self->WriteFront();
        });
    }

    void Stop() {
        closing = true;
        error_code ignored;
        resolver.cancel();
        deadline.cancel();
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        // Every pending operation now completes as aborted, so run() returns and nothing is left
        // holding the connection.
        guard.reset();
    }
};

ChatSocket::ChatSocket(engine::Engine& engine, Handlers handlers)
    : engine_(engine), handlers_(std::move(handlers)) {}

ChatSocket::~ChatSocket() { Close(); }

void ChatSocket::Connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit) {
    Close();
    connection_ = std::make_shared<Connection>(engine_, *this);
    state_ = State::Connecting;
    connection_->sockets.Opened();
    connection_->Start(host, port, limit);
    connection_->worker = std::thread([connection = connection_.get()] { connection->io.run(); });
}

void ChatSocket::Write(std::string bytes) {
    if (state_ != State::Connected || bytes.empty()) return;
    asio::post(connection_->io, [connection = connection_, bytes = std::move(bytes)]() mutable {
        connection->Queue(std::move(bytes));
    });
}

void ChatSocket::Close() {
    std::shared_ptr<Connection> connection = std::move(connection_);
    connection_.reset();
    if (!connection) return;
    connection->alive = false;
    state_ = State::Idle;
    connection->sockets.Closed();
    asio::post(connection->io, [connection] { connection->Stop(); });
    // Close is called on the main thread only, so the worker is never this thread.
    connection->worker.join();
}

void ChatSockets::Notify() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++posted_;
    }
    traffic_.notify_all();
}

void ChatSockets::WaitForTraffic(std::chrono::milliseconds limit) {
    if (open_ <= 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    traffic_.wait_for(lock, limit, [this] { return posted_ != seen_; });
    seen_ = posted_;
}

}  // namespace platform
