/*
 * Routes HTTP requests to named operations and turns what they return or throw into one JSON
 * answer. Client calls under /api/ and service calls under /Server/ have separate operation tables
 * but share Serve, which checks headers, token and body, runs an optional preparation outside the
 * transaction, then runs the operation inside one and repeats it on concurrent changes. For a
 * writing call with a client request id, the answer is stored in that same transaction and given
 * again when the id returns. BackendServer ties the service's lifetime to the listening server.
 */
#include "services/backend/BackendService.h"

#include <soci/postgresql/soci-postgresql.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <stdexcept>

#include "services/backend/Accounts.h"
#include "services/backend/Catalog.h"
#include "services/backend/CatalogPictures.h"
#include "services/backend/Content.h"
#include "services/backend/Devices.h"
#include "services/backend/Events.h"
#include "services/backend/Friends.h"
#include "services/backend/Leaderboard.h"
#include "services/backend/MatchResults.h"
#include "services/backend/RequestAnswers.h"
#include "services/backend/RoomToken.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/backend/SocialLogin.h"
#include "services/backend/Statistics.h"
#include "services/backend/TitleData.h"
#include "services/backend/UserData.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"
#include "services/common/JsonBody.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::backend {

namespace {

constexpr const char* kJson = "application/json";
// Counts the first run too: after two repeats the call is answered as busy.
constexpr int kAttempts = 3;

// The replace handler matters because dump would otherwise throw on invalid UTF-8, and messages
// can contain text from a client. Bad bytes become the Unicode replacement character instead.
void Answer(HttpResponse& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.SetContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

// Sets the status from the code, overwriting the one the response had. A caller that wants another
// status must set it afterwards, as the refusal handler does.
void AnswerError(HttpResponse& response, const std::string& requestId, ErrorCode code, const std::string& message) {
    Answer(response, HttpStatusOf(code),
           {{"error", {{"code", static_cast<int>(code)}, {"name", NameOf(code)}, {"message", message}}},
            {"requestId", requestId}});
}

// A Host header of a name or address with an optional port; anything else (or none, from an
// HTTP/1.0 client) gives the address the request arrived at, so an answer never carries a
// client's odd text as an address.
std::string OriginOf(const HttpRequest& request) {
    // Addresses handed back must keep the client on the scheme it came by.
    const std::string scheme = request.secure ? "https://" : "http://";
    const std::string host = request.Header("Host");
    // Colons and brackets are let through for ports and IPv6 literals such as [::1]:8080. The
    // lambda takes unsigned char because isalnum is undefined for negative values, which a plain
    // char above 127 can be.
    const bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (plain) return scheme + host;
    const bool ipv6 = request.localAddress.find(':') != std::string::npos;
    return scheme + (ipv6 ? "[" + request.localAddress + "]" : request.localAddress) + ":" +
           std::to_string(request.localPort);
}

// Expired stored answers are swept at most this often, off the request that triggers it.
constexpr std::int64_t kSweepSeconds = 60;

// Records a request's operation, status and latency when its handling ends, however it ends.
class Measured {
public:
    // Keeps a reference to the response, which must therefore outlive this object. The steady
    // clock keeps a change of the system time out of the latency.
    Measured(RequestMetrics& metrics, std::string operation, const HttpResponse& response)
        : metrics_(metrics), operation_(std::move(operation)), response_(response),
          start_(std::chrono::steady_clock::now()) {}
    ~Measured() {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
        // The status is read here and not at construction, so the one recorded is the last one set
        // before the scope ended.
        metrics_.Record(operation_, response_.status, took.count());
    }
    // A copy would record the same request a second time when it is destroyed.
    Measured(const Measured&) = delete;
    Measured& operator=(const Measured&) = delete;

private:
    RequestMetrics& metrics_;
    std::string operation_;
    const HttpResponse& response_;
    std::chrono::steady_clock::time_point start_;
};

// The label of requests the server refused before any operation was chosen.
constexpr const char* kUnrouted = "(unrouted)";
// The label of calls of an operation the server does not have: their names are the client's.
constexpr const char* kUnknownOperation = "(unknown)";

// Names the player once known; refusals before the ticket check give a line without one.
std::string Describe(const std::string& requestId, const std::string& operation, const std::string& playerId) {
    std::string text = "request " + requestId + " " + operation;
    if (!playerId.empty()) text += " player " + playerId;
    return text;
}

}  // namespace

// Client operations come from here. An operation missing from this table is answered as
// UnknownOperation, even if its code is linked in.
OperationTable AllOperations() {
    OperationTable table;
    AddAccountOperations(table);
    AddTitleDataOperations(table);
    AddWalletOperations(table);
    AddScriptOperations(table);
    AddRoomTokenOperations(table);
    AddStatisticsOperations(table);
    AddLeaderboardOperations(table);
    AddFriendOperations(table);
    AddUserDataOperations(table);
    AddDeviceOperations(table);
    AddCatalogOperations(table);
    AddContentOperations(table);
    AddEventOperations(table);
    AddSocialOperations(table);
    AddMatchHistoryOperations(table);
    return table;
}

BackendService::BackendService(Database& db, BackendSettings settings)
    : db_(db), settings_(std::move(settings)), operations_(AllOperations()) {
    // The seeded catalog names its pictures: a new data folder gets them before the first request.
    if (!settings_.contentDir.empty()) InstallCatalogPictures(settings_.contentDir);
    // Kept in a table of its own, so adding an operation here does not make it callable under
    // /api/, where no service token is asked for.
    AddMatchResultOperations(serviceOperations_);
}

// The handlers capture this, so the service must stay alive and in place as long as the routes can
// be called.
void BackendService::Install(HttpRoutes& routes) {
    InstallContentRoute(routes, settings_);
    routes.Post(R"(/api/([A-Za-z0-9_]{1,64}))", [this](const HttpRequest& request, HttpResponse& response) {
        Handle(request.matches[1], request, response);
    });
    routes.Post(R"(/Server/([A-Za-z0-9_]{1,64}))", [this](const HttpRequest& request, HttpResponse& response) {
        HandleService(request.matches[1], request, response);
    });
    // Whatever the server refuses itself (an oversized body, an unknown path, another method, a
    // request it cannot read) is answered in the API's own error form.
    routes.OnRefusal([this](const HttpRequest& request, HttpResponse& response) {
        // Labelled with a fixed text because no operation was chosen; the path is whatever the
        // client sent and would open a new metric for each spelling.
        const Measured measured(requests_, kUnrouted, response);
        const std::string requestId = RandomHex(8);
        ErrorCode code = ErrorCode::InvalidRequest;
        std::string message = "the request is malformed";
        // The server reports a wrong method as a plain 404, since operation routes exist for POST
        // alone. GET /api/X therefore arrives here as 404 and is turned into MethodNotAllowed,
        // which answers 405; POST to an unknown path stays 404. The order counts: the narrower 404
        // case must come before the general one.
        if (response.status == 413) {
            code = ErrorCode::BodyTooLarge;
            message = "the request body is too large";
        } else if (response.status == 404 && request.method != "POST" && request.path.rfind("/api/", 0) == 0) {
            code = ErrorCode::MethodNotAllowed;
            message = "operations are called with POST";
        } else if (response.status == 404) {
            code = ErrorCode::UnknownOperation;
            message = "no operation has this path";
        } else if (response.status == 500) {
            code = ErrorCode::InternalError;
            message = "the server could not complete the request";
        } else if (response.status == 411) {
            message = "a request with a body needs a Content-Length";
        }
        LogWarning("request " + requestId + " " + request.method + " refused: " + NameOf(code));
        // A framing refusal (411, 414, 431) keeps its own status; the body is the API's error.
        const int status = code == ErrorCode::InvalidRequest ? response.status : HttpStatusOf(code);
        AnswerError(response, requestId, code, message);
        // AnswerError has just written the status of the code, 400 for InvalidRequest, so a 411 is
        // put back here. That is why status was computed before the call.
        response.status = status;
    });
}

void BackendService::Handle(const std::string& operation, const HttpRequest& request, HttpResponse& response) {
    Serve(operations_, false, operation, request, response);
}

void BackendService::HandleService(const std::string& operation, const HttpRequest& request, HttpResponse& response) {
    Serve(serviceOperations_, true, operation, request, response);
}

// The order of the checks is part of the behaviour: client request id, operation name, service
// token, body, then preparation and transaction. An early refusal costs no database work.
void BackendService::Serve(const OperationTable& table, bool byService, const std::string& operation,
                           const HttpRequest& request, HttpResponse& response) {
    const auto found = table.find(operation);
    // Created before the first return, so refused calls are measured as well.
    const Measured measured(requests_, found == table.end() ? kUnknownOperation : operation, response);
    const std::string requestId = RandomHex(8);
    const LogRequestScope logScope(requestId);
    // Set before anything can fail, so error answers carry the id that the log lines use.
    response.SetHeader("X-Request-Id", requestId);
    // Used for log lines and for the key of a stored answer during preparation. It is filled in as
    // soon as the caller is known, and refuse captures it by reference, so later refusals name the
    // player.
    std::string playerId;
    const auto refuse = [&](ErrorCode code, const std::string& message) {
        LogWarning(Describe(requestId, operation, playerId) + " refused: " + NameOf(code) + ": " + message);
        AnswerError(response, requestId, code, message);
    };
    const std::string clientRequestId = request.Header(kClientRequestHeader);
    // Checked before the value is first logged or used as part of a key.
    if (!clientRequestId.empty() && !IsClientRequestId(clientRequestId))
        return refuse(ErrorCode::InvalidRequest, std::string("the header ") + kClientRequestHeader + " must be 1 to " +
                                                     std::to_string(kMaxClientRequestIdLength) +
                                                     " letters, digits, '-' or '_'");
    if (!clientRequestId.empty()) LogInfo("request " + requestId + " is the client's request " + clientRequestId);

    if (found == table.end()) return refuse(ErrorCode::UnknownOperation, "no operation is named \"" + operation + "\"");
    if (byService) {
        // Checked before the body is read: only our own services may have it read at all. The
        // token itself is never logged.
        const auto claims = VerifyPlayerToken(settings_.tokenKey, request.Header(kServiceTokenHeader), kServicesAudience,
                                              NowSeconds());
        // Without a configured key every service call is refused, whatever the verification
        // returned. A valid token for another subject is refused too.
        if (settings_.tokenKey.empty() || !claims || claims->playerId != kRelaySubject)
            return refuse(ErrorCode::ServiceTokenInvalid, "this route needs a valid service token");
        // A label for the log, not a player. The byService tests further down keep it from being
        // overwritten by the call's own player id.
        playerId = "service " + claims->playerId;
    }
    std::string problem;
    // An empty body stands for {}, so an operation whose fields are all optional can be called
    // without one.
    const auto parsed = request.body.empty() ? std::optional<nlohmann::json>(nlohmann::json::object())
                                             : ParseClientJson(request.body, kMaxRequestJsonDepth, problem);
    if (!parsed) return refuse(ErrorCode::InvalidRequest, problem);
    const nlohmann::json& body = *parsed;
    // The field readers look names up in an object; an array or a number would make them report
    // each field as missing.
    if (!body.is_object()) return refuse(ErrorCode::InvalidRequest, "the body must be a JSON object");

    const Operation& op = found->second;
    const std::string ticket = request.Header(kTicketHeader);
    const std::string origin = OriginOf(request);
    // Only what may change something needs its answer kept; reading twice does no harm.
    const bool keyed = !byService && !clientRequestId.empty() && op.needsTicket && op.access == Access::Write;
    // Only successful answers are stored, so a replay is a 200 with the first data. The header
    // lets the client tell it from a fresh run.
    const auto answerAgain = [&](const nlohmann::json& data) {
        replays_.Add();
        response.SetHeader("X-Client-Request-Replayed", "true");
        LogInfo(Describe(requestId, operation, playerId) + " answered as the client's request " + clientRequestId +
                " was first");
        Answer(response, 200, {{"data", data}});
    };
    // Stays null for an operation without preparation. It lives outside the retry loop, so a
    // repeated transaction does not ask the social network again.
    nlohmann::json checked;
    if (op.prepare) {
        // Asks what must not hold the database while it waits; the ticket is checked again below.
        Call early{body, settings_, {}, requestId, origin};
        try {
            // This transaction ends before the preparation starts, so no session is held while
            // that waits.
            if (op.needsTicket)
                early.playerId = db_.InTransaction(
                    [&](soci::session& sql) { return PlayerOfTicket(sql, ticket, NowSeconds()); }, Access::Read);
            playerId = early.playerId;
            // A retry is answered as the first was without asking again: the preparation may wait
            // on the social network for its whole time limit.
            if (keyed) {
                // The key holds the player and a hash of the body as well as the client's id, so
                // two players who choose the same id do not share an answer.
                const RequestKey key{playerId, clientRequestId, operation, BodyHashOf(body)};
                // A lookup with read access; claiming the id is left to the writing transaction
                // below, which looks again.
                const auto stored = db_.InTransaction(
                    [&](soci::session& sql) { return FindAnswer(sql, key, NowSeconds(), settings_.requestAnswerSeconds); },
                    Access::Read);
                if (stored) return answerAgain(*stored);
            }
            checked = op.prepare(early, db_);
        } catch (const ApiError& error) {
            return refuse(error.code(), error.what());
        } catch (const std::exception& error) {
            LogError(Describe(requestId, operation, playerId) + " failed: " + error.what());
            return AnswerError(response, requestId, ErrorCode::InternalError, "the server could not complete the request");
        }
    }
    // The loop has no end condition of its own: each pass either returns or, after a concurrent
    // change, continues while attempts remain.
    for (int attempt = 1;; ++attempt) {
        // Built anew for each attempt, so nothing a rolled-back run wrote into the call reaches
        // the next one.
        Call call{body, settings_, {}, requestId, origin};
        call.checked = checked;
        bool replayed = false;
        try {
            nlohmann::json data = db_.InTransaction([&](soci::session& sql) {
                // One reading of the clock serves both the ticket and the claim, so the two judge
                // expiry by the same moment.
                const std::int64_t now = NowSeconds();
                // Checked inside the operation's own transaction, even after a preparation did so:
                // the ticket may have expired or the player been banned while that waited.
                if (op.needsTicket) call.playerId = PlayerOfTicket(sql, ticket, now);
                // Copied out at once so that the handlers below can name the player if the
                // operation throws.
                if (!byService) playerId = call.playerId;
                if (!keyed) return op.run(call, sql);
                const RequestKey key{call.playerId, clientRequestId, operation, BodyHashOf(body)};
                // A returned value is the answer of an earlier run, and the operation is skipped.
                // No value means the id is now claimed for this run.
                if (auto stored = ClaimRequest(sql, key, now, settings_.requestAnswerSeconds)) {
                    replayed = true;
                    return std::move(*stored);
                }
                nlohmann::json answer = op.run(call, sql);
                // Stored in the transaction that did the work, so both are kept or neither is. If
                // run throws, this line is not reached and the claim is rolled back, leaving the
                // id free for another try.
                StoreAnswer(sql, key, answer);
                return answer;
            }, op.access);
            // An operation without a ticket may set the player while it runs, so the name for the
            // log is taken again.
            if (!byService) playerId = call.playerId;
            // Runs on this request's thread, after the operation's transaction and before the
            // answer is written.
            if (keyed) SweepExpiredAnswers();
            if (replayed) return answerAgain(data);
            LogInfo(Describe(requestId, operation, playerId) + " done");
            return Answer(response, 200, {{"data", data}});
        } catch (const RetryTransaction&) {
            // RetryTransaction does not derive from std::exception, so it needs this handler of
            // its own. Attempts 1 and 2 start over; attempt 3 ends with the busy answer.
            if (attempt < kAttempts) continue;
            LogError(Describe(requestId, operation, playerId) + " failed: it met concurrent changes " +
                     std::to_string(kAttempts) + " times");
            return AnswerError(response, requestId, ErrorCode::InternalError, "the server is busy; try again");
        } catch (const soci::postgresql_soci_error& error) {
            // PostgreSQL ended the transaction to break a deadlock with another request (or could
            // not serialise it): nothing of it was kept, so running it again is safe, and the
            // second run sees what the other request did.
            const bool transient = error.sqlstate() == "40P01" || error.sqlstate() == "40001";
            if (transient && attempt < kAttempts) continue;
            // Must answer here: a handler does not fall through to the std::exception one further
            // down.
            if (!transient) {
                LogError(Describe(requestId, operation, playerId) + " failed: " + error.what());
                return AnswerError(response, requestId, ErrorCode::InternalError,
                                   "the server could not complete the request");
            }
            // Reached when a deadlock or serialization failure has hit the last attempt.
            LogError(Describe(requestId, operation, playerId) + " failed: it met concurrent changes " +
                     std::to_string(kAttempts) + " times");
            return AnswerError(response, requestId, ErrorCode::InternalError, "the server is busy; try again");
        } catch (const ApiError& error) {
            // A refusal is a decision about the request and not a passing state, so it is not
            // tried again.
            return refuse(error.code(), error.what());
        } catch (const ScriptFailure& failure) {
            LogWarning(Describe(requestId, operation, playerId) + " script " + failure.script + " failed: " +
                       failure.error() + ": " + failure.what());
            // A failed script is reported inside data with status 200, so a client must look for
            // data.error and cannot rely on the HTTP status. The exception left the transaction,
            // so this answer is not stored for replay.
            return Answer(response, 200,
                          {{"data",
                            {{"functionName", failure.script},
                             {"error",
                              {{"error", failure.error()},
                               {"message", failure.what()},
                               {"stackTrace", "at " + failure.script}}}}}});
        } catch (const std::exception& error) {
            // Database and other inner failures stay in the log; the client learns only that it failed.
            LogError(Describe(requestId, operation, playerId) + " failed: " + error.what());
            return AnswerError(response, requestId, ErrorCode::InternalError, "the server could not complete the request");
        }
    }
}

// Reads counters that requests may be changing meanwhile.
void BackendService::WriteMetrics(MetricsText& text) const {
    requests_.Write(text, "bacteria_backend");
    text.Family("bacteria_backend_replayed_answers_total", "counter",
                "Requests answered with the stored first answer of their client request id.");
    text.Sample("bacteria_backend_replayed_answers_total", static_cast<double>(replays_.Value()));
}

void BackendService::SweepExpiredAnswers() {
    const std::int64_t now = NowSeconds();
    std::int64_t last = lastSweep_.load();
    // Of several threads that read the same last time, the exchange lets one through. With last at
    // 1000, a call at 1059 returns; at 1060 two threads may both pass the first test, but one sets
    // 1060 and the other's exchange fails. The time is set before the sweep, so a failed sweep
    // also waits for the next interval.
    if (now - last < kSweepSeconds || !lastSweep_.compare_exchange_strong(last, now)) return;
    // Failures have to end here: the caller's operation is already done, and an exception escaping
    // into Serve would have it answered as failed.
    try {
        const long long removed = db_.InTransaction(
            [&](soci::session& sql) { return ForgetExpiredAnswers(sql, now, settings_.requestAnswerSeconds); });
        if (removed > 0) LogInfo("swept " + std::to_string(removed) + " expired request answers");
    } catch (const std::exception& error) {
        // The next sweep tries again; an expired answer meanwhile only takes room.
        LogWarning(std::string("sweeping expired request answers failed: ") + error.what());
    }
}

BackendServer::BackendServer(Database& db, BackendSettings settings, HttpLimits limits, const TlsFiles& tls)
    : service_(db, std::move(settings)) {
    HttpRoutes routes;
    service_.Install(routes);
    // Comes last, when the service is built and its routes are installed, because requests can
    // arrive from here on.
    Serve(std::move(routes), limits, tls);
}

// Stops serving before the members are destroyed, since the route handlers point into service_.
BackendServer::~BackendServer() { Stop(); }

void BackendServer::ExportMetrics(MetricsRegistry& registry) {
    // The callback keeps a pointer to this server, so the registry must not run it after the
    // server is gone. The connection count is read when the metrics are written, not when the
    // callback is added.
    registry.Add([this](MetricsText& text) {
        service_.WriteMetrics(text);
        text.Family("bacteria_backend_open_connections", "gauge", "HTTP connections open now.");
        text.Sample("bacteria_backend_open_connections", static_cast<double>(ConnectionCount()));
    });
}

}  // namespace services::backend
