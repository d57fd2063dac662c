#pragma once
// A service answered over HTTP on one address: what the back-end and the social network share
// in starting and stopping. The derived service builds its routes and hands them to Serve in its
// constructor; it calls Stop first thing in its destructor, because the routes read the
// service's own members and no request may still run once those are gone (the base is destroyed
// last, too late for that).
#include <cstddef>
#include <memory>
#include <string>

#include "services/common/HttpLimits.h"
#include "services/common/HttpRoutes.h"
#include "services/common/HttpServer.h"

namespace services {

class HttpService {
public:
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Binds host:port (port 0 picks a free one) and starts answering; returns the port.
    // Throws std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    // Closes every connection and waits for the requests being answered; idempotent.
    void Stop();
    bool Secure() const;
    // Connections open now.
    std::size_t ConnectionCount() const;

protected:
    HttpService() = default;
    ~HttpService();

    // Throws std::runtime_error when the certificate or the key cannot be used.
    void Serve(HttpRoutes routes, HttpLimits limits, const TlsFiles& tls = {});

private:
    std::unique_ptr<HttpServer> http_;
};

}  // namespace services
