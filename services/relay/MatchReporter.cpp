/*
 * Queues finished matches under a mutex and posts them from one background thread, oldest first.
 * Report() adds at the back and wakes Run(), which posts the front report through Post() with the
 * mutex released and removes it only once the outcome is settled. A failed post keeps its place,
 * so later reports wait behind it. Stop() sets the flag that ends both waits, then joins the
 * thread.
 */
#include "services/relay/MatchReporter.h"

#include <httplib.h>

#include <algorithm>

#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::relay {

namespace {

constexpr const char* kPath = "/Server/RecordMatchResult";
constexpr const char* kTokenHeader = "X-Service-Token";
constexpr const char* kAudience = "services";
constexpr const char* kSubject = "relay";

std::string MatchIdOf(const nlohmann::json& report) {
    const auto id = report.find("matchId");
    if (id == report.end() || !id->is_string()) return "(no id)";
    // Log lines stay one short line whatever the report holds.
    return id->get<std::string>().substr(0, 64);
}

}  // namespace

MatchReporter::MatchReporter(std::string backendUrl, std::string tokenKey, MatchReporterSettings settings)
    : backendUrl_(std::move(backendUrl)), tokenKey_(std::move(tokenKey)), settings_(std::move(settings)) {
    // Started in the body, once every member Run() uses has been initialised.
    thread_ = std::thread([this] { Run(); });
}

MatchReporter::~MatchReporter() { Stop(); }

void MatchReporter::Report(nlohmann::json report) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // The report being posted still sits in the queue, so it counts towards this bound.
        if (queue_.size() >= settings_.maxQueued) {
            LogError("match " + MatchIdOf(report) + " not reported: " + std::to_string(queue_.size()) +
                     " reports are waiting for the back-end already");
            return;
        }
        queue_.push_back(std::move(report));
    }
    wake_.notify_one();
}

void MatchReporter::Stop() {
    {
        std::lock_guard lock(mutex_);
        // A second call, such as the destructor's after an explicit Stop(), returns here and does
        // not log the leftovers twice.
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    if (!queue_.empty())
        LogWarning(std::to_string(queue_.size()) + " finished matches were not reported: the room service stopped first");
}

std::size_t MatchReporter::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MatchReporter::Run() {
    std::chrono::milliseconds backoff = settings_.firstRetry;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stopping wins over a filled queue: what is left stays there for Stop() to count.
        if (stopping_) return;
        // The report stays at the front while it is posted, so Pending() counts it and the order holds.
        const nlohmann::json report = queue_.front();
        // Posting can take seconds; with the mutex released, Report() and Pending() need not wait
        // for it.
        lock.unlock();
        const Outcome outcome = Post(report);
        // Refused settles a report just as Delivered does: it leaves the queue and onPosted is
        // told true.
        const bool settled = outcome != Outcome::Failed;
        lock.lock();
        // The front is still the report just posted, since Report() only appends and no other code
        // removes.
        if (settled) queue_.pop_front();
        lock.unlock();
        // Told once the queue shows the post's outcome, and without the lock.
        if (settings_.onPosted) settings_.onPosted(MatchIdOf(report), settled);
        lock.lock();
        if (settled) {
            backoff = settings_.firstRetry;
            continue;
        }
        // Stop() ends the wait at once.
        wake_.wait_for(lock, backoff, [&] { return stopping_; });
        // With the default settings the waits run 500, 1000, 2000, 4000, 8000 and 16000 ms, then
        // stay at 30000; a settled report starts them over.
        backoff = std::min(backoff * 2, settings_.maxRetry);
    }
}

MatchReporter::Outcome MatchReporter::Post(const nlohmann::json& report) {
    const std::string matchId = MatchIdOf(report);
    httplib::Client client(backendUrl_);
    if (!client.is_valid()) {
        LogError("match " + matchId + " cannot be reported: the back-end's address " + backendUrl_ + " is not usable");
        return Outcome::Failed;
    }
    client.set_connection_timeout(static_cast<time_t>(settings_.connectTimeout.count()), 0);
    client.set_read_timeout(static_cast<time_t>(settings_.answerTimeout.count()), 0);
    client.set_write_timeout(static_cast<time_t>(settings_.answerTimeout.count()), 0);
    // A redirect comes back as a plain status and so counts as Failed; the token is not sent on to
    // another address.
    client.set_follow_location(false);
    client.enable_server_certificate_verification(settings_.verifyCertificate);
    const std::string token =
        SignPlayerToken(tokenKey_, {kAudience, kSubject, NowSeconds() + settings_.tokenLifetimeSeconds});
    const httplib::Headers headers = {{kTokenHeader, token}};
    // The replace handler swaps invalid UTF-8 for a replacement character; the default one would
    // throw, and an exception leaving Run() would end the process.
    const httplib::Result answer =
        client.Post(kPath, headers, report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
    if (!answer) {
        LogWarning("match " + matchId + " not reported yet: the back-end does not answer (" +
                   httplib::to_string(answer.error()) + ")");
        return Outcome::Failed;
    }
    if (answer->status == 200) {
        LogInfo("match " + matchId + " reported to the back-end");
        return Outcome::Delivered;
    }
    // A refusal of the report itself comes again however often it is posted; the rest (a server
    // error, a back-end busy or starting, a key the back-end does not share yet) may pass later.
    const bool reportRefused = answer->status == 400 || answer->status == 413;
    const std::string why = "the back-end answered " + std::to_string(answer->status) + ": " + answer->body.substr(0, 200);
    if (reportRefused) {
        LogError("match " + matchId + " not reported: " + why);
        return Outcome::Refused;
    }
    LogWarning("match " + matchId + " not reported yet: " + why);
    return Outcome::Failed;
}

}  // namespace services::relay
