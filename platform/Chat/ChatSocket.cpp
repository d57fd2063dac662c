#include "platform/Chat/ChatSocket.h"

#include <boost/asio.hpp>

#include <array>
#include <deque>
#include <thread>

namespace platform {

namespace asio = boost::asio;
using boost::system::error_code;

// What the worker and the main thread share for as long as either holds it. The worker posts to
// the engine only under the mutex and only while `engine` is set; Close clears it, so once Close
// has returned the worker never reaches the engine or the sockets' count again, however long it
// still runs (a name lookup cannot be interrupted). `owner` is read and written on the main
// thread only: in the posted deliveries and in Close.
struct ChatSocket::Link {
    std::mutex mutex;
    engine::Engine* engine = nullptr;
    ChatSockets* sockets = nullptr;
    ChatSocket* owner = nullptr;  // main thread
};

// What the worker thread owns. The main thread reaches it only through asio::post. The worker
// holds it until its io_context has run out, so the main thread never waits for the worker: the
// last reference (and the io_context's teardown, which waits for a lookup in progress) goes
// with the worker.
struct ChatSocket::Connection : std::enable_shared_from_this<Connection> {
    explicit Connection(std::shared_ptr<Link> l) : link(std::move(l)) {}

    std::shared_ptr<Link> link;

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    asio::ip::tcp::resolver resolver{io};
    asio::ip::tcp::socket socket{io};
    asio::steady_timer deadline{io};
    std::array<char, kReadBufferBytes> buffer{};
    std::deque<std::string> writes;  // the front one is being written
    bool closing = false;            // worker: the connection is over, later errors are not news

    // Runs work on the main thread, only while the connection is still its owner's. A handler
    // may destroy the socket it was called by, so deliveries call copies of the handlers.
    template <class F>
    void Deliver(F work) {
        std::lock_guard lock(link->mutex);
        if (!link->engine) return;
        link->engine->Post([link = link, work = std::move(work)]() mutable {
            if (link->owner) work(*link->owner);
        });
        link->sockets->Notify();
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
    auto link = std::make_shared<Link>();
    link->engine = &engine_;
    link->sockets = &engine_.Get<ChatSockets>();
    link->owner = this;
    link_ = link;
    connection_ = std::make_shared<Connection>(std::move(link));
    state_ = State::Connecting;
    link_->sockets->Opened();
    connection_->Start(host, port, limit);
    // Detached: nothing ever waits for it. It keeps the connection alive until its work is done.
    std::thread([connection = connection_] { connection->io.run(); }).detach();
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
    std::shared_ptr<Link> link = std::move(link_);
    link_.reset();
    if (!connection) return;
    state_ = State::Idle;
    link->owner = nullptr;
    link->sockets->Closed();
    {
        std::lock_guard lock(link->mutex);
        link->engine = nullptr;
        link->sockets = nullptr;
    }
    // The worker stops at its own pace; the main thread does not wait on the network for it.
    asio::post(connection->io, [connection] { connection->Stop(); });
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
