/*
 * Answers the social network's JSON interface: accounts, tokens, and the graph of people, friends
 * and page likes. The constructor wraps the handlers of Routes so that an exception becomes a 500
 * answer, adds the browser pages to the same table, and only then starts serving. A handler reads
 * the body or the token, does its work in database transactions, and ends in Reply or Fail.
 * Helpers that return an optional, such as Body and Subject, have already written the error when
 * it is empty, so their caller just returns. Handlers reach the database and settings through the
 * server object, which must therefore outlive them.
 */
#include "services/social/SocialService.h"

#include <algorithm>
#include <stdexcept>

#include "services/common/Clock.h"
#include "services/common/HttpServer.h"
#include "services/common/JsonBody.h"
#include "services/common/SocialAppToken.h"
#include "services/common/ServerLog.h"
#include "services/social/SocialPage.h"

namespace services::social {

namespace {

constexpr const char* kJson = "application/json";
// The graph's error codes, as a client of a social network knows them.
constexpr int kBadParameter = 100;
// Marks a wrong name or password, while kBadToken marks a refused refresh, access or app token.
// Both come with status 401, so the code is what lets a client tell them apart.
constexpr int kBadCredentials = 101;
constexpr int kBadToken = 190;
constexpr int kNoPermission = 200;
constexpr int kUnknownObject = 803;
constexpr int kNameTaken = 2001;
constexpr int kDepth = 8;

void Reply(HttpResponse& response, int status, const nlohmann::json& body) {
    response.status = status;
    // The replace handler swaps invalid UTF-8 for the replacement character; by default dump would
    // throw on it, and the request would end as an error.
    response.SetContent(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

// The message goes to the log as well as to the client, so keep passwords and tokens out of it.
void Fail(HttpResponse& response, int status, int code, const std::string& type, const std::string& message) {
    LogWarning("social " + std::to_string(status) + " " + type + ": " + message);
    Reply(response, status, {{"error", {{"message", message}, {"type", type}, {"code", code}}}});
}

// A missing key and a value of another type both give an empty string, so a name sent as the
// number 5 is treated as no name.
std::string Text(const nlohmann::json& body, const char* key) {
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string Bearer(const HttpRequest& request) {
    const std::string header = request.Header("Authorization");
    const std::string prefix = "Bearer ";
    // The header wins over the access_token parameter. "Bearer abc" gives "abc"; a header with
    // nothing after the prefix, or with another scheme, falls through to the parameter. The
    // comparison is case-sensitive.
    if (header.size() > prefix.size() && header.compare(0, prefix.size(), prefix) == 0) return header.substr(prefix.size());
    return request.Param("access_token");
}

// Pass the same now the tokens were issued with, or expires_in drifts from expires_at: issued at
// 1000 and expiring at 4600, it is 3600.
nlohmann::json TokenAnswer(const IssuedTokens& issued, std::int64_t now) {
    return {{"access_token", issued.accessToken}, {"token_type", "bearer"},   {"expires_in", issued.expiresAt - now},
            {"expires_at", issued.expiresAt},     {"refresh_token", issued.refreshToken},
            {"user_id", issued.socialId},                {"scope", issued.scopes}};
}

bool Has(const std::vector<std::string>& scopes, const std::string& scope) {
    return std::find(scopes.begin(), scopes.end(), scope) != scopes.end();
}

}  // namespace

struct SocialServer::Routes {
    SocialServer& s;

    std::optional<nlohmann::json> Body(const HttpRequest& request, HttpResponse& response) {
        std::string problem;
        // An empty body counts as an empty object, so a request that needs no fields, such as a
        // revoke with just the Authorization header, is accepted.
        auto body = request.body.empty() ? std::optional<nlohmann::json>(nlohmann::json::object())
                                         : ParseClientJson(request.body, kDepth, problem);
        if (!body || !body->is_object()) {
            // A body that failed to parse reports the parser's problem; one that parsed to an
            // array or a plain value reports the fixed text.
            Fail(response, 400, kBadParameter, "InvalidRequest", body ? "the body must be a JSON object" : problem);
            return std::nullopt;
        }
        return body;
    }

    void SignUp(const HttpRequest& request, HttpResponse& response) {
        const auto body = Body(request, response);
        if (!body) return;
        const std::string name = Text(*body, "name"), password = Text(*body, "password");
        // Both checks come before the transaction, so a refused name or password costs no database
        // session.
        if (auto problem = AccountNameProblem(name)) return Fail(response, 400, kBadParameter, "InvalidName", *problem);
        if (auto problem = PasswordProblem(password)) return Fail(response, 400, kBadParameter, "InvalidPassword", *problem);
        const auto made = s.db_.InTransaction(
            [&](soci::session& sql) { return CreateAccount(sql, name, password, s.settings_.passwordIterations); });
        // An empty result is answered as a taken name. Success returns no tokens: the client asks
        // /oauth/token for them next.
        if (!made) return Fail(response, 409, kNameTaken, "NameTaken", "an account has this name already");
        LogInfo("social account " + made->socialId + " made");
        Reply(response, 200, {{"id", made->socialId}, {"name", made->name}});
    }

    void Token(const HttpRequest& request, HttpResponse& response) {
        const auto body = Body(request, response);
        if (!body) return;
        const std::string grant = Text(*body, "grant_type");
        // Taken once, so that the issuing and the expires_in of the answer count from the same
        // moment.
        const std::int64_t now = NowSeconds();
        if (grant == "refresh_token") {
            const std::string refresh = Text(*body, "refresh_token");
            const auto issued = s.db_.InTransaction(
                [&](soci::session& sql) { return RefreshTokens(sql, refresh, s.settings_.lifetimes, now); });
            if (!issued) return Fail(response, 401, kBadToken, "OAuthException", "the refresh token is not valid");
            return Reply(response, 200, TokenAnswer(*issued, now));
        }
        if (grant != "password")
            return Fail(response, 400, kBadParameter, "InvalidRequest", "grant_type is \"password\" or \"refresh_token\"");
        const std::string name = Text(*body, "username"), password = Text(*body, "password");
        std::vector<std::string> scopes;
        // Asked permissions outside ReadPermissions, repeated ones and entries that are not
        // strings are dropped without an error: a known permission asked for twice beside an
        // unknown one grants that one once. A scope that is not an array grants none. The client
        // learns what it got from the scope in the answer.
        if (const auto asked = body->find("scope"); asked != body->end() && asked->is_array())
            for (const auto& scope : *asked)
                if (scope.is_string() && Has(ReadPermissions(), scope.get<std::string>()) &&
                    !Has(scopes, scope.get<std::string>()))
                    scopes.push_back(scope.get<std::string>());
        // Gives the same answer as a wrong password, and gives it before any hashing is spent on
        // an overlong text.
        if (name.size() > 64 || password.size() > 256)
            return Fail(response, 401, kBadCredentials, "OAuthException", "the name or the password is wrong");
        // Check and issue share one transaction, so the tokens are written against the same
        // account the password was checked for.
        const auto issued = s.db_.InTransaction([&](soci::session& sql) -> std::optional<IssuedTokens> {
            const auto account = CheckPassword(sql, name, password);
            if (!account) return std::nullopt;
            return IssueTokens(sql, account->socialId, scopes, s.settings_.lifetimes, now);
        });
        if (!issued) return Fail(response, 401, kBadCredentials, "OAuthException", "the name or the password is wrong");
        Reply(response, 200, TokenAnswer(*issued, now));
    }

    void Revoke(const HttpRequest& request, HttpResponse& response) {
        const auto body = Body(request, response);
        if (!body) return;
        // Either token may be absent, and an absent one is skipped. The answer is success even if
        // neither was given, so a client can repeat a sign-out without handling an error.
        const std::string access = Bearer(request), refresh = Text(*body, "refresh_token");
        s.db_.InTransaction([&](soci::session& sql) {
            if (!access.empty()) RevokeToken(sql, access);
            if (!refresh.empty()) RevokeToken(sql, refresh);
        });
        Reply(response, 200, {{"success", true}});
    }

    void DebugToken(const HttpRequest& request, HttpResponse& response) {
        const std::string token = request.Param("input_token");
        const auto info =
            s.db_.InTransaction([&](soci::session& sql) { return CheckAccessToken(sql, token, NowSeconds()); }, Access::Read);
        // An invalid token is a regular result of this question, hence status 200 with is_valid
        // false and not an error.
        if (!info) return Reply(response, 200, {{"data", {{"is_valid", false}}}});
        Reply(response, 200,
              {{"data", {{"is_valid", true}, {"user_id", info->socialId}, {"scopes", info->scopes}, {"expires_at", info->expiresAt}}}});
    }

    // Whose graph a path's first part names: "me" is the token's person and needs the
    // permission; another id needs the app token, which carries every permission.
    std::optional<std::string> Subject(const HttpRequest& request, HttpResponse& response,
                                       const std::string& who, const std::string& permission) {
        const std::string token = Bearer(request);
        const std::int64_t now = NowSeconds();
        // This branch needs no database, as the app token is verified with the key alone. It does
        // not check that the person exists; that is left to the caller.
        if (who != "me") {
            if (!VerifySocialAppToken(s.settings_.tokenKey, token, now)) {
                Fail(response, 401, kBadToken, "OAuthException", "reading another person's graph needs the app token");
                return std::nullopt;
            }
            return who;
        }
        const auto info = s.db_.InTransaction([&](soci::session& sql) { return CheckAccessToken(sql, token, now); }, Access::Read);
        if (!info) {
            Fail(response, 401, kBadToken, "OAuthException", "the access token is not valid or has expired");
            return std::nullopt;
        }
        // 403 and not 401: the token is good, so signing in again with the same permissions would
        // not help.
        if (!Has(info->scopes, permission)) {
            Fail(response, 403, kNoPermission, "OAuthException", "the access token lacks the permission " + permission);
            return std::nullopt;
        }
        return info->socialId;
    }

    // Serves both "me" and a numeric id, as Subject has turned either into an id by the time the
    // account is looked up.
    void Me(const HttpRequest& request, HttpResponse& response) {
        const auto id = Subject(request, response, request.matches[1], "public_profile");
        if (!id) return;
        const auto account = s.db_.InTransaction([&](soci::session& sql) { return FindAccountById(sql, *id); }, Access::Read);
        // Reached, for instance, when the app token asks for a number that no account has.
        if (!account) return Fail(response, 404, kUnknownObject, "GraphMethodException", "no such person");
        Reply(response, 200,
              {{"id", account->socialId},
               {"name", account->name},
               {"picture", {{"data", {{"url", account->pictureUrl}, {"is_silhouette", account->pictureUrl.empty()}}}}}});
    }

    void Friends(const HttpRequest& request, HttpResponse& response) {
        const auto id = Subject(request, response, request.matches[1], "user_friends");
        if (!id) return;
        const auto friends = s.db_.InTransaction([&](soci::session& sql) { return FriendsWhoPlay(sql, *id); }, Access::Read);
        // Made an array from the start, because a default JSON value would be written as null when
        // there are no friends.
        nlohmann::json data = nlohmann::json::array();
        for (const SocialAccount& each : friends) data.push_back({{"id", each.socialId}, {"name", each.name}});
        // The count is the length of the list sent here; the answer is not split into pages.
        Reply(response, 200, {{"data", data}, {"summary", {{"total_count", data.size()}}}});
    }

    void PageLikes(const HttpRequest& request, HttpResponse& response) {
        const auto id = Subject(request, response, request.matches[1], "user_likes");
        if (!id) return;
        const std::string pageId = request.matches[2];
        nlohmann::json data = nlohmann::json::array();
        // A page that does not exist and one the person does not like both leave the list empty,
        // with status 200. The time of the like is read from since only after Likes has returned
        // true.
        s.db_.InTransaction([&](soci::session& sql) {
            std::int64_t since = 0;
            const auto name = PageName(sql, pageId);
            if (name && Likes(sql, pageId, *id, &since))
                data.push_back({{"id", pageId}, {"name", *name}, {"created_time", since}});
        }, Access::Read);
        Reply(response, 200, {{"data", data}});
    }

    // A like given through the graph, by the person of an access token (any permission).
    void LikePage(const HttpRequest& request, HttpResponse& response) {
        // The first match here, unlike in PageLikes, because this route spells out "me" and
        // captures only the page.
        const std::string pageId = request.matches[1];
        const std::int64_t now = NowSeconds();
        const auto info =
            s.db_.InTransaction([&](soci::session& sql) { return CheckAccessToken(sql, Bearer(request), now); }, Access::Read);
        if (!info) return Fail(response, 401, kBadToken, "OAuthException", "the access token is not valid or has expired");
        // The page is looked up in the same transaction that writes the like, so none is recorded
        // for an unknown page.
        const bool known = s.db_.InTransaction([&](soci::session& sql) {
            if (!PageName(sql, pageId)) return false;
            Like(sql, pageId, info->socialId, now);
            return true;
        });
        if (!known) return Fail(response, 404, kUnknownObject, "GraphMethodException", "no such page");
        Reply(response, 200, {{"success", true}});
    }
};

SocialServer::SocialServer(Database& db, SocialSettings settings, HttpLimits limits)
    : db_(db), settings_(std::move(settings)) {
    auto routes = std::make_shared<Routes>(Routes{*this});
    // Turns a member function of Routes into a handler that shares ownership of the Routes object.
    // The cause of an exception goes to the log alone; the client gets a general message.
    const auto guarded = [routes](void (Routes::*handler)(const HttpRequest&, HttpResponse&)) {
        return [routes, handler](const HttpRequest& request, HttpResponse& response) {
            try {
                ((*routes).*handler)(request, response);
            } catch (const std::exception& error) {
                LogError(std::string("social request failed: ") + error.what());
                Fail(response, 500, 1, "InternalError", "the network could not answer; try again");
            }
        };
    };
    HttpRoutes table;
    table.Post("/oauth/signup", guarded(&Routes::SignUp));
    table.Post("/oauth/token", guarded(&Routes::Token));
    table.Post("/oauth/revoke", guarded(&Routes::Revoke));
    table.Get("/debug_token", guarded(&Routes::DebugToken));
    // The group captures either "me" or an id of 1 to 20 digits, and becomes the who of Subject.
    // Anything else does not match and ends in the refusal below.
    table.Get(R"(/v1/(me|[0-9]{1,20}))", guarded(&Routes::Me));
    table.Get(R"(/v1/(me|[0-9]{1,20})/friends)", guarded(&Routes::Friends));
    table.Get(R"(/v1/(me|[0-9]{1,20})/likes/([0-9]{1,20}))", guarded(&Routes::PageLikes));
    table.Post(R"(/v1/me/likes/([0-9]{1,20}))", guarded(&Routes::LikePage));
    InstallPageRoutes(table, db_);
    table.OnRefusal([](const HttpRequest&, HttpResponse& response) {
        // The status is already set when this runs; it is only read here to pick the text and
        // code, and sent back unchanged.
        const int status = response.status;
        Reply(response, status,
              {{"error", {{"message", status == 413 ? "the request is too large" : "no such path"},
                          {"type", "GraphMethodException"},
                          {"code", status == 413 ? kBadParameter : kUnknownObject}}}});
    });
    table.MeasureInto(requests_);
    // The table is moved away here, so routes, refusal and measuring must all be set before this
    // line.
    Serve(std::move(table), limits);
}

// Stops serving before the members are destroyed, since running handlers still use db_ and
// settings_ through Routes.
SocialServer::~SocialServer() { Stop(); }

void SocialServer::ExportMetrics(MetricsRegistry& registry) {
    // The collector keeps a pointer to this server, so the registry must not be read once the
    // server is gone; main stops the metrics server first.
    registry.Add([this](MetricsText& text) {
        requests_->Write(text, "bacteria_social");
        text.Family("bacteria_social_open_connections", "gauge", "HTTP connections open now.");
        text.Sample("bacteria_social_open_connections", static_cast<double>(ConnectionCount()));
    });
}

}  // namespace services::social
