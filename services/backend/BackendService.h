#pragma once
// The back-end's HTTP API: POST /api/OPERATION with a JSON object as the body,
// the session ticket in the X-Session-Ticket header (every operation but the
// sign-in), an answer {"data": ...} or {"error": {"code", "name", "message"}}.
//
// Each request is checked before anything happens: its size (bounded by the
// HTTP limits), that its body is a JSON object, the ticket, then the fields
// the operation reads. The operation and the ticket check run in one
// transaction; an error anywhere rolls it back, so a refused request changes
// nothing. Every request gets an id of the server's, logged with its outcome
// (and named by every other line written while it is served) and written into
// the ledger rows it causes. A writing request may also carry an id of the
// client's (X-Client-Request-Id), under which its first answer is kept so that
// sending it again never does it twice (RequestAnswers.h).
//
// Beside the API, GET /content/KEY serves the content files (see Content.h), and
// POST /Server/OPERATION the operations our other services call (the room
// service's finished matches, see MatchResults.h): those carry a service token
// in X-Service-Token instead of a ticket, signed with the data folder's token
// key for the audience "services", and are never reachable with a player's
// ticket, nor the players' operations with a service token.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "services/backend/Api.h"
#include "services/common/Database.h"
#include "services/common/HttpLimits.h"
#include "services/common/HttpRoutes.h"
#include "services/common/HttpServer.h"
#include "services/common/HttpService.h"
#include "services/common/Metrics.h"

namespace services::backend {

inline constexpr const char* kTicketHeader = "X-Session-Ticket";
inline constexpr const char* kServiceTokenHeader = "X-Service-Token";

// Every operation of the API, under its name.
OperationTable AllOperations();

class BackendService {
public:
    BackendService(Database& db, BackendSettings settings);

    // Adds the API's routes and its error answers to routes.
    void Install(HttpRoutes& routes);

    // Answers one call of operation; the whole API goes through here.
    void Handle(const std::string& operation, const HttpRequest& request, HttpResponse& response);
    // Answers one call of the services' own route.
    void HandleService(const std::string& operation, const HttpRequest& request, HttpResponse& response);

    // The API's requests by operation and status with their latency, and the requests answered
    // from a stored first answer (bacteria_backend_*).
    void WriteMetrics(MetricsText& text) const;

private:
    void SweepExpiredAnswers();
    void Serve(const OperationTable& table, bool byService, const std::string& operation, const HttpRequest& request,
               HttpResponse& response);

    Database& db_;
    BackendSettings settings_;
    OperationTable operations_;
    std::atomic<std::int64_t> lastSweep_{0};
    RequestMetrics requests_;
    Counter replays_;
    OperationTable serviceOperations_;
};

// The back-end served on one address: over HTTPS when given a certificate and its key, else
// plain HTTP.
class BackendServer final : public HttpService {
public:
    // Throws std::runtime_error when the certificate or the key cannot be used.
    BackendServer(Database& db, BackendSettings settings, HttpLimits limits = {}, const TlsFiles& tls = {});
    ~BackendServer();
    // Adds the back-end's figures to registry; this server must outlive its scrapes.
    void ExportMetrics(MetricsRegistry& registry);

private:
    BackendService service_;
};

}  // namespace services::backend
