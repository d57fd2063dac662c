#pragma once
// Hands the room service's finished matches to the back-end, which pays and
// scores only what it recorded (POST /Server/RecordMatchResult).
//
// Report() only queues: the room's thread never waits on the back-end. One
// thread of the reporter's own posts the queue in order, each report with a
// fresh short-lived service token (subject "relay", audience "services",
// signed with the key the back-end's tokens are signed with). A post that
// meets no back-end, a time-out or a server error is tried again after a
// back-off that doubles up to a ceiling, so a back-end that restarts gets
// every report once it is back; the back-end stores each match once by its
// id, so a report posted twice (an answer lost on the way) changes nothing.
// A report the back-end refuses as malformed (400, or 413 for one too large)
// would be refused again and is dropped with a log line; any other answer
// (a refused token included: the key may be about to be shared) is retried.
//
// The queue is bounded: when the back-end is away long enough to fill it, the
// newest report is dropped and logged (the room service keeps running). Stop()
// (and the destructor) ends the thread at once, in the middle of a back-off
// too; a post in flight ends within its time limits; what is still queued is
// counted in the log. Tokens are never logged; log lines name the match id.
//
// The HTTP client is cpp-httplib's, the one the back-end already asks the
// social network with: a small blocking client fits one posting thread, and
// the services then share one client library (Beast serves, httplib asks).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace services::relay {

struct MatchReporterSettings {
    std::size_t maxQueued = 1000;
    std::chrono::milliseconds firstRetry{500};
    std::chrono::milliseconds maxRetry{30000};
    std::chrono::seconds connectTimeout{2};
    std::chrono::seconds answerTimeout{5};
    std::int64_t tokenLifetimeSeconds = 60;
    // Whether an https back-end's certificate is checked. Off only for the back-end of this very
    // process, reached on loopback, whose certificate names the public host instead.
    bool verifyCertificate = true;
    // Told on the reporter's thread after each post: the match id and whether the back-end took it
    // (false: it will be posted again). For metrics and tests; must not block.
    std::function<void(const std::string& matchId, bool delivered)> onPosted;
};

class MatchReporter {
public:
    // backendUrl: "http://HOST:PORT" or "https://HOST:PORT" of the back-end.
    MatchReporter(std::string backendUrl, std::string tokenKey, MatchReporterSettings settings = {});
    ~MatchReporter();
    MatchReporter(const MatchReporter&) = delete;
    MatchReporter& operator=(const MatchReporter&) = delete;

    // Queues one finished match; never blocks on the network.
    void Report(nlohmann::json report);
    void Stop();
    // Reports queued and not yet taken by the back-end.
    std::size_t Pending() const;

private:
    enum class Outcome { Delivered, Refused, Failed };
    void Run();
    Outcome Post(const nlohmann::json& report);

    const std::string backendUrl_;
    const std::string tokenKey_;
    const MatchReporterSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<nlohmann::json> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace services::relay
