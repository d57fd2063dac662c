// The HTTP server on Boost.Asio and Boost.Beast.
//
// Sections: admission (the caps per address and in all), the connection (one
// request at a time: wait for its first byte, read its head, check it, read
// its body, run the handler on a worker, write the answer, repeat), reading
// without a connection (the same checks, for the fuzz target), and the
// server: its acceptor, start and stop.
//
// A connection is a chain of asynchronous steps on its own strand; at most one
// step of it is pending at any time, and the stream's expiry is the one timer
// of every step (the idle limit, the request's deadline over head and body
// together, the write deadline). While a handler runs nothing is read, so the
// requests of a pipelining client wait in the buffer and are answered in order.
#include "services/common/HttpServer.h"

#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "services/common/ServerLog.h"

namespace services {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Longer targets are refused with 414 before any route sees them.
constexpr std::size_t kMaxTargetBytes = 8192;
// After a refusal the server stops sending and reads what the client still sends for this long, so
// the client reads the answer before the connection closes rather than a reset.
constexpr std::chrono::milliseconds kLingerTime{1000};
// Accepting again after the descriptors ran out waits this long, instead of spinning.
constexpr std::chrono::milliseconds kAcceptPause{50};

// ---------------------------------------------------------------- admission

// What every connection shares with the server; it lives as long as the last connection.
struct Shared {
    HttpRoutes routes;
    HttpLimits limits;
    bool secure = false;
    asio::thread_pool* workers = nullptr;  // valid while the server runs; handlers are posted there

    std::mutex mutex;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::size_t total = 0;

    // Counts a new connection from address, or says it is one too many.
    bool Admit(const std::string& address) {
        std::lock_guard lock(mutex);
        std::size_t& count = perAddress[address];
        if (count >= limits.connectionsPerAddress || total >= limits.maxConnections) {
            if (count == 0) perAddress.erase(address);
            return false;
        }
        ++count;
        ++total;
        return true;
    }
    void Release(const std::string& address) {
        std::lock_guard lock(mutex);
        const auto found = perAddress.find(address);
        if (found != perAddress.end() && --found->second == 0) perAddress.erase(found);
        --total;
    }
    std::size_t Total() {
        std::lock_guard lock(mutex);
        return total;
    }
};

// ---------------------------------------------------------------- the connection

using Parser = http::request_parser<http::string_body>;

Parser& Bounded(Parser& parser, const HttpLimits& limits) {
    parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits.maxHeadBytes, UINT32_MAX)));
    parser.body_limit(limits.maxBodyBytes);
    return parser;
}

// The status a complete head is refused with, 0 when its body may be read.
int HeadRefusal(const Parser& parser) {
    const auto& head = parser.get();
    if (head.target().size() > kMaxTargetBytes) return 414;
    // Without a length a body would run to the end of the connection, which the client cannot
    // end while it waits for the answer.
    const auto method = head.method();
    const bool needsLength = method == http::verb::post || method == http::verb::put || method == http::verb::patch;
    if (needsLength && !parser.content_length() && !parser.chunked()) return 411;
    return 0;
}

// The status a failed read is answered with; 0 when the connection just ends (it closed, timed
// out, or broke off in the middle of a request).
int ReadRefusal(beast::error_code ec) {
    if (ec == http::error::body_limit) return 413;
    if (ec == http::error::header_limit) return 431;
    const bool parsing = ec.category() == http::make_error_code(http::error::bad_method).category();
    if (!parsing || ec == http::error::end_of_stream || ec == http::error::partial_message ||
        ec == http::error::need_more || ec == http::error::buffer_overflow)
        return 0;
    return 400;  // a head or a chunk the parser cannot read
}

// The request as the handlers see it, from the parsed message.
HttpRequest RequestOf(http::request<http::string_body>&& message) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) request.SetHeader(std::string(field.name_string()), std::string(field.value()));
    request.body = std::move(message.body());
    SplitTarget(request);
    return request;
}

// What a refusal's answer may know of the request: its method and target, once its head is read.
HttpRequest HeadOf(const std::optional<Parser>& parser) {
    HttpRequest request;
    if (parser && parser->is_header_done()) {
        request.method = std::string(parser->get().method_string());
        request.target = std::string(parser->get().target().substr(0, kMaxTargetBytes));
        SplitTarget(request);
    }
    return request;
}

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    Connection(Stream stream, std::shared_ptr<Shared> shared, std::string remote)
        : stream_(std::move(stream)),
          buffer_(shared->limits.maxHeadBytes + shared->limits.maxBodyBytes + 128 * 1024),
          shared_(std::move(shared)),
          remote_(std::move(remote)) {
        beast::error_code ec;
        const tcp::endpoint local = Socket().local_endpoint(ec);
        if (!ec) {
            local_ = local.address().to_string();
            localPort_ = local.port();
        }
    }
    ~Connection() { shared_->Release(remote_); }

    void Begin() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            WaitForRequest();
        } else {
            Lowest().expires_after(shared_->limits.requestDeadline);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return;  // not TLS, or too slow: nothing to answer
                                        self->WaitForRequest();
                                    });
        }
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
    tcp::socket& Socket() { return Lowest().socket(); }

    // A connection between requests holds no buffer memory; its next request starts the deadline.
    void WaitForRequest() {
        if (buffer_.size() > 0) return ReadHead();
        buffer_.shrink_to_fit();
        Lowest().expires_after(shared_->limits.idleLimit);
        stream_.async_read_some(buffer_.prepare(512), [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
            if (ec) return;  // closed, or idle too long
            self->buffer_.commit(n);
            self->ReadHead();
        });
    }

    void ReadHead() {
        Bounded(parser_.emplace(), shared_->limits);
        Lowest().expires_after(shared_->limits.requestDeadline);
        http::async_read_header(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->ReadFailed(ec);
            self->CheckHead();
        });
    }

    void CheckHead() {
        if (const int refusal = HeadRefusal(*parser_)) return Refuse(refusal);
        const auto& head = parser_->get();
        if (head.version() >= 11 && beast::iequals(head[http::field::expect], "100-continue")) {
            continue_ = {http::status::continue_, head.version()};
            Lowest().expires_after(shared_->limits.writeDeadline);
            return http::async_write(stream_, continue_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return;
                self->Lowest().expires_after(self->shared_->limits.requestDeadline);
                self->ReadBody();
            });
        }
        ReadBody();
    }

    // The deadline set for the head runs on over the body.
    void ReadBody() {
        if (parser_->is_done()) return Dispatch();
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->ReadFailed(ec);
            self->Dispatch();
        });
    }

    void ReadFailed(beast::error_code ec) {
        if (ec == beast::error::timeout)
            LogInfo("HTTP connection from " + remote_ + " closed: no whole request within the deadline");
        if (const int refusal = ReadRefusal(ec)) Refuse(refusal);
    }

    HttpRequest MakeRequest(http::request<http::string_body>&& message) const {
        HttpRequest request = RequestOf(std::move(message));
        request.secure = shared_->secure;
        request.localAddress = local_;
        request.localPort = localPort_;
        request.remoteAddress = remote_;
        return request;
    }

    // What the server refuses is answered without a handler; the connection then closes, since
    // the rest of what the client sent cannot be told apart from the next request.
    void Refuse(int status) {
        head_ = false;
        Write(shared_->routes.Refuse(HeadOf(parser_), status), true);
    }

    void Dispatch() {
        auto message = parser_->release();
        parser_.reset();
        head_ = message.method() == http::verb::head;
        const bool keepAlive = message.keep_alive() && ++answered_ < shared_->limits.keepAliveRequests;
        Lowest().expires_never();
        asio::post(*shared_->workers, [self = this->shared_from_this(), request = MakeRequest(std::move(message)),
                                       keepAlive]() mutable {
            HttpResponse response = self->shared_->routes.Answer(request);
            asio::post(self->stream_.get_executor(), [self, response = std::move(response), keepAlive]() mutable {
                self->Write(std::move(response), !keepAlive);
            });
        });
    }

    void Write(HttpResponse answer, bool close) {
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(answer.status));
        if (!answer.contentType.empty()) response_.set(http::field::content_type, answer.contentType);
        for (auto& [name, value] : answer.headers) response_.insert(name, value);
        response_.keep_alive(!close);
        response_.body() = std::move(answer.body);
        response_.prepare_payload();
        if (head_) {
            const std::size_t length = response_.body().size();
            response_.body().clear();
            response_.content_length(length);
        }
        Lowest().expires_after(shared_->limits.writeDeadline);
        http::async_write(stream_, response_, [self = this->shared_from_this(), close](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->response_ = {};  // an idle connection keeps no answer
            if (close) return self->Linger();
            self->WaitForRequest();
        });
    }

    // Sends the end of the stream and drains what the client still sends, then closes.
    void Linger() {
        beast::error_code ignored;
        Socket().shutdown(tcp::socket::shutdown_send, ignored);
        Lowest().expires_after(kLingerTime);
        scratch_.resize(4096);
        Drain();
    }
    void Drain() {
        Lowest().async_read_some(asio::buffer(scratch_.data(), scratch_.size()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->Drain();
        });
    }

    Stream stream_;
    beast::flat_buffer buffer_;
    std::shared_ptr<Shared> shared_;
    std::string remote_;
    std::string local_;
    int localPort_ = 0;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::empty_body> continue_;
    http::response<http::string_body> response_;
    bool head_ = false;
    std::size_t answered_ = 0;
    std::string scratch_;  // what a closing connection drains, only then allocated
};

std::unique_ptr<asio::ssl::context> MakeTlsContext(const TlsFiles& tls) {
    if (!tls.enabled()) return nullptr;
    const auto requireReadable = [](const std::string& path, const char* what) {
        if (path.empty()) throw std::runtime_error(std::string("HTTPS needs a ") + what + " file too");
        if (!std::ifstream(path)) throw std::runtime_error(std::string("cannot read the TLS ") + what + " " + path);
    };
    requireReadable(tls.certificate, "certificate");
    requireReadable(tls.privateKey, "key");
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                         asio::ssl::context::no_compression);
    beast::error_code ec;
    context->use_certificate_chain_file(tls.certificate, ec);
    if (!ec) context->use_private_key_file(tls.privateKey, asio::ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(context->native_handle()) != 1)
        throw std::runtime_error("the TLS certificate " + tls.certificate + " or its key " + tls.privateKey +
                                 " is not PEM, or the key is not the certificate's");
    return context;
}

}  // namespace

// ---------------------------------------------------------------- reading without a connection

HttpParsed ParseHttpRequest(std::string_view bytes, const HttpLimits& limits) {
    std::optional<Parser> parser;
    Bounded(parser.emplace(), limits).eager(true);
    HttpParsed parsed;
    const auto feed = [&](auto done) {
        while (!done()) {
            beast::error_code ec;
            const std::size_t used = parser->put(asio::buffer(bytes.data() + parsed.used, bytes.size() - parsed.used), ec);
            parsed.used += used;
            if (ec == http::error::need_more || (!ec && used == 0)) return false;
            if (ec) {
                parsed.refusal = ReadRefusal(ec);
                return false;
            }
        }
        return true;
    };
    if (!feed([&] { return parser->is_header_done(); })) return parsed;
    if ((parsed.refusal = HeadRefusal(*parser))) return parsed;
    if (!feed([&] { return parser->is_done(); })) return parsed;
    parsed.request = RequestOf(parser->release());
    return parsed;
}

// ---------------------------------------------------------------- the server

struct HttpServer::Impl {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::unique_ptr<asio::ssl::context> tls;
    // Destroyed in this order by Stop: the workers (and the work they did not start) first, then
    // the I/O context with the connections its pending steps hold.
    std::unique_ptr<asio::io_context> io = std::make_unique<asio::io_context>();
    std::unique_ptr<asio::thread_pool> workers;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> pause;
    std::vector<std::thread> threads;

    void Accept() {
        acceptor->async_accept(asio::make_strand(*io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
            if (ec) {
                // Out of descriptors, most likely: the connections that hold them close in time.
                LogWarning("HTTP accept failed: " + ec.message());
                pause->expires_after(kAcceptPause);
                pause->async_wait([this](beast::error_code waited) {
                    if (!waited) Accept();
                });
                return;
            }
            Admit(std::move(socket));
            Accept();
        });
    }

    void Admit(tcp::socket socket) {
        beast::error_code ec;
        const tcp::endpoint remote = socket.remote_endpoint(ec);
        if (ec) return;
        const std::string address = remote.address().to_string();
        if (!shared->Admit(address)) {
            LogInfo("HTTP connection from " + address + " refused: too many connections");
            return;  // the socket closes here
        }
        // An answer is written as one buffer sequence; without this a small answer could wait
        // for the client's delayed acknowledgement.
        socket.set_option(tcp::no_delay(true), ec);
        if (tls) {
            std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
                beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls), shared, address)
                ->Begin();
        } else {
            std::make_shared<Connection<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), shared, address)->Begin();
        }
    }
};

HttpServer::HttpServer(HttpRoutes routes, HttpLimits limits, const TlsFiles& tls) : impl_(std::make_unique<Impl>()) {
    impl_->tls = MakeTlsContext(tls);
    impl_->shared->routes = std::move(routes);
    impl_->shared->limits = limits;
    impl_->shared->secure = impl_->tls != nullptr;
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Secure() const { return impl_->shared->secure; }

std::size_t HttpServer::ConnectionCount() const { return impl_->shared->Total(); }

int HttpServer::Start(const std::string& host, int port) {
    Impl& s = *impl_;
    if (!s.io) throw std::runtime_error("the HTTP server was stopped");
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
        s.acceptor.emplace(*s.io);
        s.acceptor->open(endpoint.protocol());
        // Only a restart's lingering connections may stand in the way of binding; the port is
        // never shared with another server (no SO_REUSEPORT), which would split the clients.
        s.acceptor->set_option(tcp::acceptor::reuse_address(true));
        s.acceptor->bind(endpoint);
        s.acceptor->listen(kListenBacklog);
    } catch (const std::exception& error) {
        s.acceptor.reset();
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + error.what());
    }
    const int bound = s.acceptor->local_endpoint().port();
    s.pause.emplace(*s.io);
    s.workers = std::make_unique<asio::thread_pool>(std::max<std::size_t>(1, s.shared->limits.threads));
    s.shared->workers = s.workers.get();
    s.Accept();
    for (std::size_t i = 0; i < std::max<std::size_t>(1, s.shared->limits.ioThreads); ++i)
        s.threads.emplace_back([&s] { s.io->run(); });
    return bound;
}

void HttpServer::Stop() {
    Impl& s = *impl_;
    if (!s.io) return;
    // The I/O threads stop first: the acceptor and its timer are theirs while they run (an accept
    // handler may be touching the acceptor right now), so they are closed only once no thread is
    // left to race the closing.
    s.io->stop();
    for (auto& thread : s.threads) thread.join();
    s.threads.clear();
    if (s.acceptor) {
        beast::error_code ignored;
        s.acceptor->close(ignored);
    }
    if (s.workers) {
        // Handlers that run finish (their answers go nowhere); those not begun are dropped.
        s.workers->stop();
        s.workers->join();
        s.workers.reset();
    }
    s.pause.reset();
    s.acceptor.reset();
    s.io.reset();  // closes every connection
}

}  // namespace services
