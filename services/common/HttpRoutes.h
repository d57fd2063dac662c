#pragma once
// What an HTTP service of ours sees of a request and gives back, and the table
// that sends each request to its handler.
//
// These types know nothing of the network: the server (HttpServer.h) fills a
// request from the connection and writes the response, and a fuzz target or a
// test can call a handler with a request made by hand. Handlers run on the
// server's worker threads, so they may block on the database.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

class RequestMetrics;

using HttpFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::size_t kMaxPatternPathBytes = 1024;

struct HttpRequest {
    std::string method;  // as sent: "GET", "POST", ...
    std::string target;  // as sent, query included
    std::string path;    // the target's path, percent-decoded
    HttpFields headers;
    // The query's parameters, then a form body's (application/x-www-form-urlencoded), decoded.
    HttpFields params;
    std::string body;
    // The route's capture groups over path; matches[0] is the whole path.
    std::vector<std::string> matches;
    bool secure = false;  // arrived over TLS
    std::string localAddress;
    int localPort = 0;
    std::string remoteAddress;

    // The first value of a header (names compare without case), "" when there is none.
    std::string Header(std::string_view name) const;
    void SetHeader(std::string name, std::string value);
    bool HasParam(std::string_view name) const;
    // The first value of a parameter, "" when there is none.
    std::string Param(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType;
    HttpFields headers;

    void SetContent(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
    void SetHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

class HttpRoutes {
public:
    // pattern is an ECMAScript regular expression matched against the whole decoded path; its
    // groups land in HttpRequest::matches. A GET route answers HEAD too, without the body.
    // A pattern meets paths of up to kMaxPatternPathBytes: the regular expressions of the standard
    // library recurse once a character, and a longer path could exhaust a worker's stack.
    void Get(const std::string& pattern, HttpHandler handler);
    void Post(const std::string& pattern, HttpHandler handler);
    // A GET route of every path under prefix, however long; matches[1] is the rest of the path.
    void GetUnder(const std::string& prefix, HttpHandler handler);

    // Writes the body of an answer the server gives itself: no route (404), a body too large (413),
    // a request it cannot read (400, 411, 431, 505), a handler that threw (500). The status is set
    // when it is called; without one the answer has an empty body.
    void OnRefusal(HttpHandler refusal) { refusal_ = std::move(refusal); }

    // Counts every answer into metrics, by the route's pattern (a prefix route as PREFIX*) and
    // status, refusals as "(unrouted)". A service that labels its requests itself leaves it out.
    void MeasureInto(std::shared_ptr<RequestMetrics> metrics) { metrics_ = std::move(metrics); }

    // The answer to request: its route's, or a refusal. Fills request.matches.
    HttpResponse Answer(HttpRequest& request) const;
    // A refusal with this status, for a request the server could not route at all.
    HttpResponse Refuse(const HttpRequest& request, int status) const;

private:
    struct Route;  // the compiled pattern stays in the .cpp file
    std::vector<std::shared_ptr<const Route>> routes_;
    HttpHandler refusal_;
    std::shared_ptr<RequestMetrics> metrics_;
};

// %XX sequences decoded; with plusIsSpace (queries and forms) '+' is a space too. A malformed
// sequence stays as it is.
std::string DecodePercent(std::string_view text, bool plusIsSpace);

// Splits "a=1&b=2" into its decoded pairs, appending them to into.
void ParseUrlEncoded(std::string_view text, HttpFields& into);

// Fills path and params from target (and a form body), as the server does for every request.
void SplitTarget(HttpRequest& request);

}  // namespace services
