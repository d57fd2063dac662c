#pragma once
// The operator's web console: pages (HTML, CSS and JavaScript compiled into
// the server) and the JSON API behind them (ConsoleApi.h), on a port of its
// own, for operators of console_operators only.
//
// Requests are checked in this order: a session cookie that names a live
// session of an operator who still exists (else 401); for a change, an
// Origin header naming this very server, the session's token against
// cross-site requests in X-Console-Csrf, and the role "full" (else 403). The
// cookie is HttpOnly and SameSite=Strict, and Secure over TLS, so a script of
// the page or another site never reads it; the token makes a forged form
// useless even from a site the browser counts as the same.
#include <memory>
#include <string>

#include "services/common/Database.h"
#include "services/common/HttpServer.h"
#include "services/server/ConsoleApi.h"
#include "services/server/ConsoleAuth.h"

namespace services::server {

struct ConsoleSettings {
    ConsoleAuthSettings auth;
    std::string contentDir;  // the back-end's pictures, where the catalog's uploads go
    ConsoleLiveFigures live;
};

class ConsoleServer {
public:
    // db must outlive the server. Throws std::runtime_error when the TLS files cannot be used.
    ConsoleServer(Database& db, ConsoleSettings settings, const TlsFiles& tls = {});
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    // Binds host:port (0: a free one) and returns the port; throws std::runtime_error when it cannot.
    int Start(const std::string& host, int port);
    void Stop();
    bool Secure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The name of the session cookie.
inline constexpr const char* kConsoleCookie = "console_session";

}  // namespace services::server
