#pragma once
// Makes the HTTP server of a service of ours (plain, or HTTPS with the
// operator's certificate) and binds it with a listen queue deep enough for
// bursts of new connections.
//
// The HTTP library listens with a backlog of 5, fixed when it was compiled: a
// burst of a few dozen clients connecting at once overflows it, and the kernel
// then drops their handshakes, which a client sees as a second's stall or a
// refused connection. Listening again on the bound socket only changes its
// backlog, so the queue is raised right after the library has bound it.
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace services {

inline constexpr int kListenBacklog = 1024;

// PEM files: the certificate (chain) and its private key. Both empty: plain HTTP.
struct TlsFiles {
    std::string certificate;
    std::string privateKey;
    bool enabled() const { return !certificate.empty() || !privateKey.empty(); }
};

// Throws std::runtime_error naming the file when a certificate or key cannot be read or
// they do not belong together.
std::unique_ptr<httplib::Server> MakeHttpServer(const TlsFiles& tls);

// Binds host:port (port 0 picks a free one) and returns the port, or -1 when the address cannot be bound.
int BindWithBacklog(httplib::Server& server, const std::string& host, int port, int backlog = kListenBacklog);

}  // namespace services
