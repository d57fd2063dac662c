#include "services/common/MetricsServer.h"

namespace services {

namespace {

HttpRoutes MetricsRoutes(const MetricsRegistry& registry) {
    HttpRoutes routes;
    routes.Get("/metrics", [&registry](const HttpRequest&, HttpResponse& response) {
        response.SetContent(registry.Render(), kMetricsContentType);
    });
    return routes;
}

// A scraper keeps one connection and asks every few seconds; a few workers are plenty.
HttpLimits MetricsLimits() {
    HttpLimits limits;
    limits.threads = 2;
    limits.ioThreads = 1;
    return limits;
}

}  // namespace

MetricsServer::MetricsServer(const MetricsRegistry& registry)
    : http_(std::make_unique<HttpServer>(MetricsRoutes(registry), MetricsLimits())) {}

MetricsServer::~MetricsServer() { Stop(); }

int MetricsServer::Start(const std::string& host, int port) { return http_->Start(host, port); }

void MetricsServer::Stop() { http_->Stop(); }

}  // namespace services
