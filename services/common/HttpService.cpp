/*
 * Forwards calls to the one HttpServer that Serve creates; until then Start throws, Stop does
 * nothing, and the queries report false or zero.
 */
#include "services/common/HttpService.h"

#include <stdexcept>

namespace services {

HttpService::~HttpService() { Stop(); }

void HttpService::Serve(HttpRoutes routes, HttpLimits limits, const TlsFiles& tls) {
    http_ = std::make_unique<HttpServer>(std::move(routes), limits, tls);
}

int HttpService::Start(const std::string& host, int port) {
    if (!http_) throw std::runtime_error("the service has no routes to serve");
    return http_->Start(host, port);
}

void HttpService::Stop() {
    // The stopped server stays in http_, so a later Start throws unless Serve has made a new one.
    if (http_) http_->Stop();
}

bool HttpService::Secure() const { return http_ && http_->Secure(); }

std::size_t HttpService::ConnectionCount() const { return http_ ? http_->ConnectionCount() : 0; }

}  // namespace services
