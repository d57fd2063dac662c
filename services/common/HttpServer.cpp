#include "services/common/HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <fstream>
#include <stdexcept>

namespace services {

namespace {

// The library keeps its listening socket to itself (a protected member); a member pointer
// taken through a derived class reaches it on any server, the TLS one included.
struct ListeningSocket : httplib::Server {
    static socket_t Of(httplib::Server& server) { return (server.*(&ListeningSocket::svr_sock_)).load(); }
};

void RequireReadable(const std::string& path, const char* what) {
    if (path.empty()) throw std::runtime_error(std::string("HTTPS needs a ") + what + " file too");
    if (!std::ifstream(path)) throw std::runtime_error(std::string("cannot read the TLS ") + what + " " + path);
}

}  // namespace

std::unique_ptr<httplib::Server> MakeHttpServer(const TlsFiles& tls) {
    if (!tls.enabled()) return std::make_unique<httplib::Server>();
    RequireReadable(tls.certificate, "certificate");
    RequireReadable(tls.privateKey, "key");
    auto server = std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.privateKey.c_str());
    if (!server->is_valid())
        throw std::runtime_error("the TLS certificate " + tls.certificate + " or its key " + tls.privateKey +
                                 " is not PEM, or the key is not the certificate's");
    return server;
}

int BindWithBacklog(httplib::Server& server, const std::string& host, int port, int backlog) {
    const int bound = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) return -1;
    // The kernel caps the queue at net.core.somaxconn; should this fail, the library's own queue stays.
    ::listen(ListeningSocket::Of(server), backlog);
    return bound;
}

}  // namespace services
