/*
 * Maps an HTTP request to the handler that answers it, and turns the raw request target into the
 * decoded path and parameters that handlers read. SplitTarget has to run before Answer, because
 * routes are matched against the decoded path it stores. Answer tries the routes in the order they
 * were registered and falls back to Refuse when none fits. Both report status and duration to the
 * metrics when these are set.
 */
#include "services/common/HttpRoutes.h"

#include <strings.h>

#include <chrono>
#include <exception>
// GCC 12 sees std::regex's compiled states as maybe uninitialised (a false positive of its own
// headers at -O1).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "services/common/Metrics.h"
#include "services/common/ServerLog.h"

namespace services {

struct HttpRoutes::Route {
    std::string method;
    std::string prefix;  // a route under a prefix has no pattern
    std::regex pattern;
    HttpHandler handler;
    std::string name;  // the pattern as written, for the metrics

    // Fills matches only on success, so a failed try leaves it as it was. Index 0 is the whole
    // path in both kinds of route; under the prefix "/files/", the path "/files/a/b" gives index 1
    // as "a/b".
    bool Matches(const std::string& path, std::vector<std::string>& matches) const {
        if (!prefix.empty()) {
            if (path.compare(0, prefix.size(), prefix) != 0) return false;
            matches = {path, path.substr(prefix.size())};
            return true;
        }
        std::smatch found;
        // The length is tested before the regex runs, because std::regex_match in libstdc++
        // recurses with the length of its input and a long path could exhaust the stack.
        if (path.size() > kMaxPatternPathBytes || !std::regex_match(path, found, pattern)) return false;
        matches.assign(found.begin(), found.end());
        return true;
    }
};

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The result points into fields and holds only until they change. Among duplicates the earliest
// wins.
const std::string* FirstOf(const HttpFields& fields, std::string_view name, bool anyCase) {
    for (const auto& [key, value] : fields)
        if (anyCase ? SameName(key, name) : key == name) return &value;
    return nullptr;
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    const std::string* value = FirstOf(headers, name, true);
    return value ? *value : std::string();
}

void HttpRequest::SetHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }

bool HttpRequest::HasParam(std::string_view name) const { return FirstOf(params, name, false) != nullptr; }

std::string HttpRequest::Param(std::string_view name) const {
    const std::string* value = FirstOf(params, name, false);
    return value ? *value : std::string();
}

// A '%' without two hex digits after it is kept as it stands: "%41%zz" becomes "A%zz".
std::string DecodePercent(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

// Appends to into without clearing it. Pairs are split before they are decoded, so an encoded
// "%26" stays inside its value; "a=1&&b" gives a with "1" and b with an empty value.
void ParseUrlEncoded(std::string_view text, HttpFields& into) {
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            into.emplace_back(DecodePercent(pair.substr(0, equals), true),
                              equals == std::string_view::npos ? std::string() : DecodePercent(pair.substr(equals + 1), true));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void SplitTarget(HttpRequest& request) {
    const std::string_view target = request.target;
    const std::size_t question = target.find('?');
    request.path = DecodePercent(target.substr(0, question), false);
    request.params.clear();
    if (question != std::string_view::npos) ParseUrlEncoded(target.substr(question + 1), request.params);
    const std::string type = request.Header("Content-Type");
    // Form fields go in after those of the query, so Param returns the query's value when both
    // carry the same name. The prefix test lets a charset follow the type.
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0) ParseUrlEncoded(request.body, request.params);
}

void HttpRoutes::Get(const std::string& pattern, HttpHandler handler) {
    // A malformed pattern throws std::regex_error here, at registration, not while a request is
    // served.
    routes_.push_back(std::make_shared<const Route>(Route{"GET", {}, std::regex(pattern), std::move(handler), pattern}));
}

void HttpRoutes::Post(const std::string& pattern, HttpHandler handler) {
    routes_.push_back(std::make_shared<const Route>(Route{"POST", {}, std::regex(pattern), std::move(handler), pattern}));
}

void HttpRoutes::GetUnder(const std::string& prefix, HttpHandler handler) {
    // The prefix must not be empty, since Matches takes an empty one for a pattern route.
    routes_.push_back(std::make_shared<const Route>(Route{"GET", prefix, {}, std::move(handler), prefix + "*"}));
}

namespace {

// One shared name for all refusals keeps arbitrary client paths from each becoming a metrics
// entry.
constexpr const char* kUnroutedName = "(unrouted)";

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

HttpResponse HttpRoutes::Refuse(const HttpRequest& request, int status) const {
    const auto start = std::chrono::steady_clock::now();
    HttpResponse response;
    // Set before refusal_ runs, so that it can read the status; the metrics record whatever status
    // it leaves.
    response.status = status;
    if (refusal_) refusal_(request, response);
    if (metrics_) metrics_->Record(kUnroutedName, response.status, SecondsSince(start));
    return response;
}

HttpResponse HttpRoutes::Answer(HttpRequest& request) const {
    const auto start = std::chrono::steady_clock::now();
    // HEAD is matched as GET, while request.method itself stays HEAD for the handler to see.
    const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
    for (const auto& each : routes_) {
        const Route& route = *each;
        if (route.method != method || !route.Matches(request.path, request.matches)) continue;
        HttpResponse response;
        try {
            route.handler(request, response);
        } catch (const std::exception& error) {
            // Handlers answer their own failures; one that throws has met something unforeseen.
            LogError(std::string("HTTP ") + request.method + " handler failed: " + error.what());
            // Starts afresh so that nothing the handler had already written reaches the client
            // along with the 500.
            response = HttpResponse{};
            response.status = 500;
            if (refusal_) refusal_(request, response);
        }
        if (metrics_) metrics_->Record(route.name, response.status, SecondsSince(start));
        return response;
    }
    // A known path asked for with another method also ends here, as a 404.
    return Refuse(request, 404);
}

}  // namespace services

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
