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
// and written into the ledger rows it causes.
//
// Beside the API, GET /content/KEY serves the content files (see Content.h).
#include <memory>
#include <string>

#include "services/backend/Api.h"
#include "services/common/Database.h"
#include "services/common/HttpLimits.h"
#include "services/common/HttpRoutes.h"
#include "services/common/HttpServer.h"
#include "services/common/HttpService.h"

namespace services::backend {

inline constexpr const char* kTicketHeader = "X-Session-Ticket";

// Every operation of the API, under its name.
OperationTable AllOperations();

class BackendService {
public:
    BackendService(Database& db, BackendSettings settings);

    // Adds the API's routes and its error answers to routes.
    void Install(HttpRoutes& routes);

    // Answers one call of operation; the whole API goes through here.
    void Handle(const std::string& operation, const HttpRequest& request, HttpResponse& response);

private:
    Database& db_;
    BackendSettings settings_;
    OperationTable operations_;
};

// The back-end served on one address: over HTTPS when given a certificate and its key, else
// plain HTTP.
class BackendServer final : public HttpService {
public:
    // Throws std::runtime_error when the certificate or the key cannot be used.
    BackendServer(Database& db, BackendSettings settings, HttpLimits limits = {}, const TlsFiles& tls = {});
    ~BackendServer();

private:
    BackendService service_;
};

}  // namespace services::backend
