/*
 * Turns each POST of an operation name and a JSON body into one call from a table of operations,
 * run inside a database transaction, and turns its result or exception into a JSON answer. The
 * constructor fills the table, Install binds the routes, and Handle then takes every call through
 * lookup, parsing, an optional prepare step and the transaction, which it repeats when concurrent
 * changes end it. Handle only reads the table and the settings, and what belongs to one request
 * stays in its locals. BackendServer adds the listening thread: Start binds and listens, Stop ends
 * and joins it.
 */
#include "services/backend/BackendService.h"

#include <httplib.h>
#include <soci/postgresql/soci-postgresql.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "services/backend/Accounts.h"
#include "services/backend/Catalog.h"
#include "services/backend/CatalogPictures.h"
#include "services/backend/Content.h"
#include "services/backend/Devices.h"
#include "services/backend/Events.h"
#include "services/backend/Friends.h"
#include "services/backend/Leaderboard.h"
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
#include "services/common/ServerLog.h"

namespace services::backend {

namespace {

constexpr const char* kJson = "application/json";
// Counts all runs, the first included: two conflicts are retried and the third is reported to the
// client.
constexpr int kAttempts = 3;

void Answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    // Messages can quote text from the client. With the replace handler, bytes that are not valid
    // UTF-8 become the replacement character, where the default handler would throw, here often
    // from inside a catch block.
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

// The HTTP status comes from the code alone, so a caller picks an ErrorCode and the status
// follows.
void AnswerError(httplib::Response& response, const std::string& requestId, ErrorCode code, const std::string& message) {
    Answer(response, HttpStatusOf(code),
           {{"error", {{"code", static_cast<int>(code)}, {"name", NameOf(code)}, {"message", message}}},
            {"requestId", requestId}});
}

// A Host header of a name or address with an optional port; anything else (or none, from an
// HTTP/1.0 client) gives the address the request arrived at, so an answer never carries a
// client's odd text as an address.
std::string OriginOf(const httplib::Request& request) {
    // Addresses handed back must keep the client on the scheme it came by.
    const std::string scheme = request.ssl ? "https://" : "http://";
    const std::string host = request.get_header_value("Host");
    // Only length and characters are tested, not the structure of the name. Colons and brackets
    // are let through for ports and IPv6 addresses; a name such as game_host fails on the
    // underscore and takes the fallback below.
    const bool plain = !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
    if (plain) return scheme + host;
    // An IPv6 address needs brackets in a URL, or its own colons could not be told from the one
    // before the port.
    const bool ipv6 = request.local_addr.find(':') != std::string::npos;
    return scheme + (ipv6 ? "[" + request.local_addr + "]" : request.local_addr) + ":" +
           std::to_string(request.local_port);
}

// The player is left out while unknown, as in refusals that come before the ticket is checked.
std::string Describe(const std::string& requestId, const std::string& operation, const std::string& playerId) {
    std::string text = "request " + requestId + " " + operation;
    if (!playerId.empty()) text += " player " + playerId;
    return text;
}

}  // namespace

// The database is held by reference and must outlive the service. The settings have been moved
// from when the body runs, so it reads settings_ and not the parameter.
BackendService::BackendService(Database& db, BackendSettings settings) : db_(db), settings_(std::move(settings)) {
    // The seeded catalog names its pictures: a new data folder gets them before the first request.
    if (!settings_.contentDir.empty()) InstallCatalogPictures(settings_.contentDir);
    // The table is keyed by operation name. The catalog and content functions assign by name, so a
    // name registered twice would keep the later entry.
    AddAccountOperations(operations_);
    AddTitleDataOperations(operations_);
    AddWalletOperations(operations_);
    AddScriptOperations(operations_);
    AddRoomTokenOperations(operations_);
    AddStatisticsOperations(operations_);
    AddLeaderboardOperations(operations_);
    AddFriendOperations(operations_);
    AddUserDataOperations(operations_);
    AddDeviceOperations(operations_);
    AddCatalogOperations(operations_);
    AddContentOperations(operations_);
    AddEventOperations(operations_);
    AddSocialOperations(operations_);
}

void BackendService::Install(httplib::Server& server) {
    InstallContentRoute(server, settings_);
    // The handler captures this, so the service must live as long as server handles requests. A
    // name with other characters or over 64 of them does not match and ends as a 404 in the error
    // handler below.
    server.Post(R"(/api/([A-Za-z0-9_]{1,64}))", [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request.matches[1], request, response);
    });
    // Whatever httplib refuses itself (an oversized body, an unknown path, another method)
    // is answered in the API's own error form.
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // httplib also calls this handler for error statuses set by a route. A body means that
        // route has already answered, and its code and request id must stay.
        if (!response.body.empty()) return;
        const std::string requestId = RandomHex(8);
        ErrorCode code = ErrorCode::InvalidRequest;
        std::string message = "the request is malformed";
        if (response.status == 413) {
            code = ErrorCode::BodyTooLarge;
            message = "the request body is too large";
        } else if (response.status == 404 && request.method != "POST" && request.path.rfind("/api/", 0) == 0) {
            // Operations have POST routes only, so GET /api/PurchaseItem reaches this point as a
            // 404. This case must come before the plain 404, which would call the operation
            // unknown.
            code = ErrorCode::MethodNotAllowed;
            message = "operations are called with POST";
        } else if (response.status == 404) {
            code = ErrorCode::UnknownOperation;
            message = "no operation has this path";
        }
        LogWarning("request " + requestId + " " + request.method + " refused: " + NameOf(code));
        // This also replaces httplib's status with the one that belongs to the chosen code.
        AnswerError(response, requestId, code, message);
    });
}

void BackendService::Handle(const std::string& operation, const httplib::Request& request, httplib::Response& response) {
    const std::string requestId = RandomHex(8);
    // Set before anything can be refused, so every answer from here carries the id. A successful
    // body has no requestId field, which leaves the header as the only place for it.
    response.set_header("X-Request-Id", requestId);
    // The refuse lambda captures this by reference: once the ticket is resolved, later log lines
    // name the player.
    std::string playerId;
    const auto refuse = [&](ErrorCode code, const std::string& message) {
        LogWarning(Describe(requestId, operation, playerId) + " refused: " + NameOf(code) + ": " + message);
        AnswerError(response, requestId, code, message);
    };

    const auto found = operations_.find(operation);
    if (found == operations_.end()) return refuse(ErrorCode::UnknownOperation, "no operation is named \"" + operation + "\"");
    std::string problem;
    // An empty body counts as an empty object, so operations without fields, such as
    // GetCatalogItems, can be called with no body.
    const auto parsed = request.body.empty() ? std::optional<nlohmann::json>(nlohmann::json::object())
                                             : ParseClientJson(request.body, kMaxRequestJsonDepth, problem);
    if (!parsed) return refuse(ErrorCode::InvalidRequest, problem);
    const nlohmann::json& body = *parsed;
    // A bare array or number is valid JSON, but the operations look their fields up by name.
    if (!body.is_object()) return refuse(ErrorCode::InvalidRequest, "the body must be a JSON object");

    const Operation& op = found->second;
    const std::string ticket = request.get_header_value(kTicketHeader);
    const std::string origin = OriginOf(request);
    nlohmann::json checked;
    if (op.prepare) {
        // Asks what must not hold the database while it waits; the ticket is checked again below.
        Call early{body, settings_, {}, requestId, origin};
        try {
            if (op.needsTicket)
                early.playerId = db_.InTransaction(
                    [&](soci::session& sql) { return PlayerOfTicket(sql, ticket, NowSeconds()); }, Access::Read);
            // Set before prepare runs, so that a failure in it is logged with the player.
            playerId = early.playerId;
            // Runs once, after the ticket's read transaction has ended. The result is kept outside
            // the loop, so a retry does not wait for it again.
            checked = op.prepare(early, db_);
        } catch (const ApiError& error) {
            return refuse(error.code(), error.what());
        } catch (const std::exception& error) {
            LogError(Describe(requestId, operation, playerId) + " failed: " + error.what());
            return AnswerError(response, requestId, ErrorCode::InternalError, "the server could not complete the request");
        }
    }
    // The loop needs no end condition: each pass returns, or continues only while attempt is below
    // kAttempts.
    for (int attempt = 1;; ++attempt) {
        // Each attempt gets a new Call, so nothing a rolled-back run wrote into it reaches the
        // next one. For the same reason checked is copied and not moved.
        Call call{body, settings_, {}, requestId, origin};
        call.checked = checked;
        try {
            nlohmann::json data = db_.InTransaction([&](soci::session& sql) {
                // Checked inside the transaction and against the current time on each attempt, so
                // a ticket that was good for prepare can still be refused here.
                if (op.needsTicket) call.playerId = PlayerOfTicket(sql, ticket, NowSeconds());
                playerId = call.playerId;
                return op.run(call, sql);
            }, op.access);
            // An operation without a ticket starts with no player; reading the field again picks
            // up one that run has set.
            playerId = call.playerId;
            LogInfo(Describe(requestId, operation, playerId) + " done");
            return Answer(response, 200, {{"data", data}});
        } catch (const RetryTransaction&) {
            // Attempts 1 and 2 start over at once, without a pause; attempt 3 falls through to the
            // error.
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
            if (!transient) {
                LogError(Describe(requestId, operation, playerId) + " failed: " + error.what());
                return AnswerError(response, requestId, ErrorCode::InternalError,
                                   "the server could not complete the request");
            }
            LogError(Describe(requestId, operation, playerId) + " failed: it met concurrent changes " +
                     std::to_string(kAttempts) + " times");
            return AnswerError(response, requestId, ErrorCode::InternalError, "the server is busy; try again");
        } catch (const ApiError& error) {
            // An ApiError is an expected refusal: its code and message are meant for the client,
            // unlike the text of other exceptions.
            return refuse(error.code(), error.what());
        } catch (const ScriptFailure& failure) {
            LogWarning(Describe(requestId, operation, playerId) + " script " + failure.script + " failed: " +
                       failure.error() + ": " + failure.what());
            // A failed script is answered with status 200 and the error inside data, so the client
            // has to look for data.error. Because the failure left the transaction as an
            // exception, the script's changes are rolled back.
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

// The class declares service_ before http_, so http_ is destroyed first. Keep that order: the
// routes in http_ point at service_.
BackendServer::BackendServer(Database& db, BackendSettings settings, HttpLimits limits, const TlsFiles& tls)
    : service_(db, std::move(settings)), secure_(tls.enabled()), http_(MakeHttpServer(tls)) {
    ApplyHttpLimits(*http_, limits);
    service_.Install(*http_);
}

// Destroying a std::thread that is still joinable would end the process, so the thread is joined
// here even when nobody called Stop.
BackendServer::~BackendServer() { Stop(); }

int BackendServer::Start(const std::string& host, int port) {
    // Binding happens on the caller's thread, so a taken port is thrown from Start. No thread
    // exists yet at that point, and a later Stop does nothing.
    const int bound = BindWithBacklog(*http_, host, port);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    // Start must not be called again before Stop, since assigning over a joinable thread ends the
    // process.
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Stop() only reaches a server that has begun listening, so Start returns after that.
    for (int waited = 0; !http_->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void BackendServer::Stop() {
    // Makes Stop harmless before Start and on a second call, such as the destructor's after an
    // explicit one.
    if (!thread_.joinable()) return;
    // Must come before the join: listen_after_bind returns only once the server is stopped.
    http_->stop();
    thread_.join();
}

}  // namespace services::backend
