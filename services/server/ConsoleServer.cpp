/*
 * Serves the console's pages, sign-in and JSON API from one HttpServer. Impl::Routes builds the
 * whole table once, in the constructor: each route is wrapped in Safe, and the API handlers also
 * in Read or Change, which turn a raw request into a ConsoleCall holding the operator, the parsed
 * body and the time. Sessions and failed sign-ins live in one ConsoleAuth shared by the routes,
 * while names, password hashes and roles come from the database. The handlers hold a pointer to
 * Impl, so the server has to stop before Impl goes away.
 */
#include "services/server/ConsoleServer.h"

#include <chrono>

#include "services/common/Crypto.h"
#include "services/common/ServerLog.h"
#include "services/server/ConsoleAssets.h"
#include "services/social/PasswordHash.h"
#include "services/common/Clock.h"

namespace services::server {

namespace {

constexpr const char* kJson = "application/json";

// Large enough for a catalog picture (4 MiB) written as base64 inside a JSON body.
constexpr std::size_t kMaxConsoleBody = 6 * 1024 * 1024;

void AnswerJson(HttpResponse& response, int status, const nlohmann::json& body) {
    response.status = status;
    // By default dump throws on text that is not valid UTF-8. The replace handler puts a
    // replacement character there instead, so one broken name does not cost the whole answer.
    response.SetContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

void AnswerError(HttpResponse& response, int status, const std::string& message) {
    AnswerJson(response, status, {{"error", message}});
}

// The value of one cookie of the request, "" when it has none.
std::string CookieOf(const HttpRequest& request, const std::string& name) {
    const std::string header = request.Header("Cookie");
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        // For "a=1; console_session=ab" the first pass takes "a=1" and steps over the semicolon.
        // The second takes " console_session=ab", drops the leading space and returns "ab".
        std::string pair = header.substr(at, end - at);
        const std::size_t start = pair.find_first_not_of(' ');
        pair = start == std::string::npos ? "" : pair.substr(start);
        // The "=" is part of the comparison, so a cookie whose name merely starts the same is
        // passed over. The first match wins, and the value may itself contain "=".
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

// Whether the request comes from a page of this very server: its Origin names the scheme and the
// host the request was sent to. A browser sends Origin with every POST of a page; a request
// without one did not come from our pages and is refused too.
bool FromOwnOrigin(const HttpRequest& request) {
    const std::string origin = request.Header("Origin");
    const std::string host = request.Header("Host");
    if (origin.empty() || host.empty()) return false;
    const std::string own = std::string(request.secure ? "https://" : "http://") + host;
    if (origin != own) return false;
    // A browser that says where the request came from must say it came from here.
    const std::string site = request.Header("Sec-Fetch-Site");
    // Browsers that do not send this header pass on their Origin alone. When it is sent,
    // "same-site", "cross-site" and "none" are all refused.
    return site.empty() || site == "same-origin";
}

void AddSafeHeaders(HttpResponse& response) {
    response.SetHeader("Cache-Control", "no-store");
    response.SetHeader("X-Content-Type-Options", "nosniff");
    response.SetHeader("X-Frame-Options", "DENY");
    response.SetHeader("Referrer-Policy", "no-referrer");
    // Without 'unsafe-inline' the browser runs no inline script and applies no inline style, so
    // the pages must load both from their own files. Images may also come from data: URLs.
    response.SetHeader("Content-Security-Policy",
                       "default-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'; "
                       "form-action 'self'; frame-ancestors 'none'");
}

// What every answer of the console carries: nothing cached, nothing framed, no script or style
// but its own, so even a name that slipped into markup would not run.
HttpHandler Safe(HttpHandler handler) {
    // The headers are added after the handler returns, so a refusal written on an early return
    // carries them too.
    return [handler = std::move(handler)](const HttpRequest& request, HttpResponse& response) {
        handler(request, response);
        AddSafeHeaders(response);
    };
}

// The answer also says nosniff, so browsers do not guess a better type. An asset with a new
// extension needs a line here, or it is sent as plain bytes.
std::string ContentTypeOf(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

}  // namespace

void ConsoleCall::Answer(const nlohmann::json& data) const { AnswerJson(response, 200, data); }

void ConsoleCall::Refuse(int status, const std::string& message) const { AnswerError(response, status, message); }

// Gives nullopt for a missing field, for one that is not a string and for a body that is not an
// object, as in a read. An empty string comes back as "", so callers that need text must check for
// it.
std::optional<std::string> ConsoleCall::Text(const char* field) const {
    if (!body.is_object()) return std::nullopt;
    const auto found = body.find(field);
    if (found == body.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// The operator's name comes from the record of the session, so a request cannot choose whom the
// log names. The time is in milliseconds, unlike the call's now, which is in seconds.
AuditEntry ConsoleCall::Audit(std::string action, std::string target, std::string before, std::string after,
                              std::string reason) const {
    // The values fill AuditEntry by position, and six of them are strings, so a swapped pair would
    // still compile.
    return {NowMilliseconds(), signedIn.name, std::move(action), std::move(target), std::move(before), std::move(after), std::move(reason)};
}

struct ConsoleServer::Impl {
    Database& db;
    // Members are initialised in the order of declaration, and auth and context are built from
    // settings, so settings must stay above them.
    ConsoleSettings settings;
    ConsoleAuth auth;
    ConsoleApiContext context;
    // Declared last, so it is destroyed first, while the members its handlers use still exist.
    std::unique_ptr<HttpServer> server;

    // auth and context read the member settings and not the parameter s, which has been moved from
    // by then.
    Impl(Database& database, ConsoleSettings s)
        : db(database), settings(std::move(s)), auth(settings.auth), context{db, settings.contentDir, settings.live} {}

    // Signing in and signing out both build the cookie here, so the name and path agree and the
    // browser replaces the same cookie. A Max-Age of 0 makes it drop the cookie. Path=/ is needed
    // because the cookie must reach /api as well as /console.
    std::string CookieHeader(const std::string& value, std::int64_t maxAge, bool secure) const {
        return std::string(kConsoleCookie) + "=" + value + "; Path=/; Max-Age=" + std::to_string(maxAge) +
               "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
    }

    // The operator of the request's session, or nullopt with the refusal written.
    std::optional<OperatorRecord> SignedIn(const HttpRequest& request, HttpResponse& response,
                                           std::optional<ConsoleSession>& session) {
        // The session is handed back through the parameter because callers need its token. They
        // may read it only when a record was returned.
        session = auth.Find(CookieOf(request, kConsoleCookie));
        if (!session) {
            AnswerError(response, 401, "sign in first");
            return std::nullopt;
        }
        // Read again each time, so an operator removed or made read-only loses the rights at once.
        auto record = db.InTransaction([&](soci::session& sql) { return FindOperator(sql, session->operatorName); },
                                       Access::Read);
        if (!record) AnswerError(response, 401, "sign in first");
        return record;
    }

    // Wraps a handler that only looks. Any signed-in operator passes, whatever the role, and
    // neither origin nor token is checked, so such a handler must not change anything.
    HttpHandler Read(ConsoleHandler handler) {
        return [this, handler](const HttpRequest& request, HttpResponse& response) {
            std::optional<ConsoleSession> session;
            const auto record = SignedIn(request, response, session);
            if (!record) return;
            // A read has no body, so its call gets a JSON null. It is a named variable so that it
            // lives as long as the call.
            const nlohmann::json none;
            ConsoleCall call{request, response, *record, none, auth.Now()};
            handler(call);
        };
    }

    HttpHandler Change(ConsoleHandler handler) {
        return [this, handler](const HttpRequest& request, HttpResponse& response) {
            // The cheapest check comes first: a request from elsewhere is turned away before the
            // sessions or the database are touched.
            if (!FromOwnOrigin(request)) return AnswerError(response, 403, "refused: the request comes from another site");
            std::optional<ConsoleSession> session;
            const auto record = SignedIn(request, response, session);
            if (!record) return;
            // SignedIn returned a record, so session is set here. The comparison takes constant
            // time so that its duration does not tell how much of a guessed token was right.
            if (!ConstantTimeEquals(request.Header("X-Console-Csrf"), session->csrfToken))
                return AnswerError(response, 403, "refused: the page's token is missing or stale; load the page again");
            if (record->role != OperatorRole::Full)
                return AnswerError(response, 403, "refused: a read-only operator changes nothing");
            // With exceptions off, broken JSON gives a discarded value, which is not an object. It
            // ends in the same 400 as an array or an empty body, and the handlers can rely on
            // having an object.
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (!body.is_object()) return AnswerError(response, 400, "the body is a JSON object");
            ConsoleCall call{request, response, *record, body, auth.Now()};
            handler(call);
            // Only changes answered with 200 are logged, and only by operator, method and path.
            // The details are in the audit entries.
            if (response.status == 200) LogInfo("console: " + record->name + " " + request.method + " " + request.path);
        };
    }

    void SignIn(const HttpRequest& request, HttpResponse& response) {
        if (!FromOwnOrigin(request)) return AnswerError(response, 403, "refused: the request comes from another site");
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        // A field that is missing or not a string reads as "", which the next check refuses.
        const auto text = [&](const char* field) {
            return body.is_object() && body.contains(field) && body[field].is_string() ? body[field].get<std::string>()
                                                                                          : std::string();
        };
        const std::string name = text("name"), password = text("password");
        // An impossible name or password gets the same answer as a wrong one. The name is limited
        // here before it reaches the log or the sign-in counts, and 128 is also the longest
        // password OperatorPasswordProblem accepts.
        if (OperatorNameProblem(name) || password.empty() || password.size() > 128)
            return AnswerError(response, 401, "the name or the password is wrong");
        // Asked before the password is verified, so an attempt that has to wait does not cost a
        // slow hash.
        if (const auto wait = auth.WaitBeforeSignIn(name, request.remoteAddress); wait > 0) {
            response.SetHeader("Retry-After", std::to_string(wait));
            return AnswerError(response, 429, "too many failed sign-ins: try again in " + std::to_string(wait) + " s");
        }
        const auto record =
            db.InTransaction([&](soci::session& sql) { return FindOperator(sql, name); }, Access::Read);
        // An unknown name and a wrong password are counted, logged and answered alike, so the
        // answer does not tell which names exist.
        if (!record || !social::VerifyPassword(password, record->passwordHash)) {
            auth.SignInFailed(name, request.remoteAddress);
            LogInfo("console: failed sign-in of " + name + " from " + request.remoteAddress);
            return AnswerError(response, 401, "the name or the password is wrong");
        }
        const std::string cookie = auth.SignedIn(name, request.remoteAddress);
        // The new session is looked up by its cookie to get the token that belongs to it.
        const auto session = auth.Find(cookie);
        response.SetHeader("Set-Cookie", CookieHeader(cookie, settings.auth.sessionLifetimeSeconds, request.secure));
        LogInfo("console: " + name + " signed in from " + request.remoteAddress);
        // The page cannot read the HttpOnly cookie, so it gets the token in the body and sends it
        // back in X-Console-Csrf with each change.
        AnswerJson(response, 200, {{"name", name}, {"role", RoleName(record->role)}, {"csrf", session->csrfToken}});
    }

    // Needs no live session, so a page whose session has run out can still clear its cookie.
    void SignOut(const HttpRequest& request, HttpResponse& response) {
        if (!FromOwnOrigin(request)) return AnswerError(response, 403, "refused: the request comes from another site");
        auth.SignOut(CookieOf(request, kConsoleCookie));
        response.SetHeader("Set-Cookie", CookieHeader("", 0, request.secure));
        AnswerJson(response, 200, {{"signedOut", true}});
    }

    // Lets a page that was loaded again learn its operator and its token without a new sign-in.
    void Me(const HttpRequest& request, HttpResponse& response) {
        std::optional<ConsoleSession> session;
        const auto record = SignedIn(request, response, session);
        if (!record) return;
        AnswerJson(response, 200, {{"name", record->name}, {"role", RoleName(record->role)}, {"csrf", session->csrfToken}});
    }

    HttpRoutes Routes() {
        HttpRoutes routes;
        routes.Get("/", Safe([](const HttpRequest&, HttpResponse& response) {
            response.status = 302;
            response.SetHeader("Location", "/console/");
        }));
        for (const ConsoleAsset& asset : ConsoleAssets()) {
            const std::string path = asset.name == "index.html" ? "/console/" : "/console/" + std::string(asset.name);
            const std::string type = ContentTypeOf(asset.name);
            // The asset and its type are copied into the handler, because the loop's variables are
            // gone when a request arrives.
            routes.Get(path, Safe([asset, type](const HttpRequest&, HttpResponse& response) {
                response.SetContent(std::string(asset.text), type);
            }));
        }
        routes.Post("/api/signin",
                    Safe([this](const HttpRequest& request, HttpResponse& response) { SignIn(request, response); }));
        routes.Post("/api/signout",
                    Safe([this](const HttpRequest& request, HttpResponse& response) { SignOut(request, response); }));
        routes.Get("/api/me", Safe([this](const HttpRequest& request, HttpResponse& response) { Me(request, response); }));
        // These two functions refer to the local routes, so api may be used only before this
        // method returns. The handlers they add keep only this.
        ConsoleApiRoutes api{
            [this, &routes](const std::string& pattern, ConsoleHandler handler) {
                routes.Get(pattern, Safe(Read(std::move(handler))));
            },
            [this, &routes](const std::string& pattern, ConsoleHandler handler) {
                routes.Post(pattern, Safe(Change(std::move(handler))));
            }};
        InstallPlayersApi(api, context);
        InstallContentApi(api, context);
        InstallLiveApi(api, context);
        // Refusals made by the HTTP server itself arrive with their status set and do not pass
        // through Safe, so the headers are added by hand.
        routes.OnRefusal([](const HttpRequest&, HttpResponse& response) {
            AnswerError(response, response.status, response.status == 404 ? "no such page" : "the request was refused");
            AddSafeHeaders(response);
        });
        return routes;
    }
};

ConsoleServer::ConsoleServer(Database& db, ConsoleSettings settings, const TlsFiles& tls)
    : impl_(std::make_unique<Impl>(db, std::move(settings))) {
    HttpLimits limits;
    // Base64 makes 4 bytes of every 3, so a 4 MiB picture takes about 5.33 MiB and leaves room for
    // the other fields.
    limits.maxBodyBytes = kMaxConsoleBody;
    limits.threads = 4;
    limits.connectionsPerAddress = 64;
    limits.maxConnections = 256;
    impl_->server = std::make_unique<HttpServer>(impl_->Routes(), limits, tls);
}

// Stops the server while Impl is still whole. After an explicit Stop this is a second one, so
// HttpServer::Stop has to accept being called again.
ConsoleServer::~ConsoleServer() { Stop(); }

int ConsoleServer::Start(const std::string& host, int port) { return impl_->server->Start(host, port); }

void ConsoleServer::Stop() {
    if (impl_->server) impl_->server->Stop();
}

bool ConsoleServer::Secure() const { return impl_->server->Secure(); }

}  // namespace services::server
