// The HTTP server's reading of what a client sends, on any bytes: the head and
// its framing checks, the body (by length or chunked), the target's path and
// parameters, and then a route table of the shapes our services use (one of
// which matches any path).
//
// Whatever the bytes, the outcome must be one the server defines: a request no
// larger than its limits, a refusal with one of the statuses it answers, or
// neither (more bytes needed, or the connection just ends); and the routes
// answer a request, with its handler's status or 404.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/common/HttpServer.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

const services::HttpRoutes& Routes() {
    static const services::HttpRoutes routes = [] {
        services::HttpRoutes table;
        const auto echo = [](const services::HttpRequest& request, services::HttpResponse& response) {
            response.SetContent(std::to_string(request.matches.size()), "text/plain");
        };
        table.GetUnder("/content/", echo);
        table.Post(R"(/api/([A-Za-z0-9_]{1,64}))", echo);
        table.Get(R"(/v1/(me|[0-9]{1,20})/likes/([0-9]{1,20}))", echo);
        table.OnRefusal([](const services::HttpRequest&, services::HttpResponse& response) { response.body = "refused"; });
        return table;
    }();
    return routes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    services::HttpLimits limits;
    limits.maxBodyBytes = 4096;  // small, so that inputs reach past it; the head keeps its 16 KiB
    const services::HttpParsed parsed = services::ParseHttpRequest(bytes, limits);
    Check(parsed.used <= size);
    if (!parsed.request) {
        const int allowed[] = {0, 400, 411, 413, 414, 431};
        Check(std::find(std::begin(allowed), std::end(allowed), parsed.refusal) != std::end(allowed));
        return 0;
    }
    services::HttpRequest request = *parsed.request;
    Check(parsed.refusal == 0);
    Check(request.body.size() <= limits.maxBodyBytes);
    Check(request.target.size() <= size && request.path.size() <= request.target.size());
    for (const auto& [name, value] : request.params) Check(name.size() + value.size() <= size);
    const services::HttpResponse response = Routes().Answer(request);
    Check(response.status == 200 || response.status == 404);
    Check(response.status == 404 ? response.body == "refused" : !request.matches.empty());
    return 0;
}
