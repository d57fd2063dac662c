#pragma once
// The HTTP/1.1 server of every HTTP service of ours (the back-end, the social
// network's stand-in), plain or HTTPS with the operator's certificate.
//
// Connections are served without a thread each: a few I/O threads read and
// write every connection, and a bounded pool of workers runs the handlers,
// which may block on the database. So a client that sends slowly, or not at
// all, holds a connection (bounded per address and in all, and by the
// deadlines of HttpLimits), never a thread; a fresh client is answered as
// long as workers are free.
//
// On one connection, requests are answered in the order they came, one at a
// time, however many arrive in one write (pipelining). A request the server
// cannot take is answered at once and the connection closed: a head it cannot
// read or whose Content-Length is not one number (400), a POST with neither a
// Content-Length nor a chunked body (411), a declared body over the limit
// (413, before any of it is read), a head over the limit (431).
//
// The networking library stays in HttpServer.cpp, the one file that compiles
// its heavy headers.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "services/common/HttpLimits.h"
#include "services/common/HttpRoutes.h"

namespace services {

// New connections the kernel queues for the server while it accepts others, so that a burst of
// clients connecting at once is not dropped (the kernel caps it at net.core.somaxconn).
inline constexpr int kListenBacklog = 1024;

// PEM files: the certificate (chain) and its private key. Both empty: plain HTTP.
struct TlsFiles {
    std::string certificate;
    std::string privateKey;
    bool enabled() const { return !certificate.empty() || !privateKey.empty(); }
};

// The server's reading of the first request in bytes a client sent, without a connection (the
// fuzz target's way in): the request, or the status it is refused with (0: none, the bytes end
// before the request does, or the connection would just close).
struct HttpParsed {
    std::optional<HttpRequest> request;
    int refusal = 0;
    std::size_t used = 0;  // bytes read
};
HttpParsed ParseHttpRequest(std::string_view bytes, const HttpLimits& limits = {});

class HttpServer {
public:
    // Throws std::runtime_error naming the file when a certificate or key cannot be read or
    // they do not belong together.
    HttpServer(HttpRoutes routes, HttpLimits limits = {}, const TlsFiles& tls = {});
    ~HttpServer();  // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port (port 0 picks a free one) and starts answering; returns the port.
    // Throws std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    // Closes every connection and waits for the handlers that run; idempotent.
    void Stop();
    bool Secure() const;

    // Connections open now (tests and load runs read it).
    std::size_t ConnectionCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services
