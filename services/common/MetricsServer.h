#pragma once
// The operator's port: GET /metrics answers the registry's text (Prometheus
// text format 0.0.4). It is meant for the operator's own network: bound to
// loopback unless the operator names another address, and without TLS or
// login, so it carries nothing a player could use (counts, no ids).
#include <memory>
#include <string>

#include "services/common/HttpServer.h"
#include "services/common/Metrics.h"

namespace services {

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

class MetricsServer {
public:
    // registry must outlive the server.
    explicit MetricsServer(const MetricsRegistry& registry);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    // Binds host:port (port 0 picks a free one) and starts answering; returns the port. Throws
    // std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    void Stop();

private:
    std::unique_ptr<HttpServer> http_;
};

}  // namespace services
