/*
 * Serves a page of the social network to a plain browser and remembers who is signed in there.
 * InstallPageRoutes binds its handlers to one shared PageRoutes, so a session opened by a sign-in
 * is found by the requests that follow. Showing, signing in and liking first let Read fill a
 * PageView, and answer 404 when there is no such page. PageHtml turns the view into markup, which
 * Show sends with its headers; a sign-in, like or sign-out that goes through redirects back to the
 * page instead. The session table is the one state shared between requests, and its own mutex
 * guards it.
 */
#include "services/social/SocialPage.h"

#include <map>
#include <memory>
#include <mutex>

#include "services/common/Clock.h"
#include "services/common/Crypto.h"
#include "services/common/ServerLog.h"
#include "services/social/SocialPageHtml.h"
#include "services/social/SocialStore.h"

namespace services::social {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kCookie = "social_page_session";
// One day, 86400 seconds, counted from the sign-in: Find does not extend it. The cookie's Max-Age
// uses the same value, so browser and server forget the session together.
constexpr std::int64_t kSessionSeconds = 24 * 3600;
// Beyond these many sessions the expired ones are dropped, so sign-ins cannot grow memory without end.
constexpr std::size_t kPruneAbove = 10000;

// COUNT gives a row even when nothing matches, so a page without likes yields 0.
long long LikeCount(soci::session& sql, const std::string& pageId) {
    long long count = 0;
    sql << "SELECT COUNT(*) FROM social_likes WHERE page_id = :p", soci::use(pageId), soci::into(count);
    return count;
}

// Who is signed in to the page in this browser. The sessions live in memory only: a restart signs
// everyone out, and no session secret reaches the disk. The cookie's value is kept as a hash.
class PageSessions {
public:
    struct Session {
        // The token is kept as it is, not hashed, because Read has to write it into the page's
        // forms again at each showing.
        std::string socialId, csrfToken;
        std::int64_t expiresAt = 0;
    };

    std::string Open(const std::string& socialId) {
        std::lock_guard lock(mutex_);
        const std::int64_t now = NowSeconds();
        // The scan over all sessions runs only at a sign-in that finds more than 10000 of them,
        // and drops just the expired ones; live sessions stay, however many there are.
        if (sessions_.size() > kPruneAbove)
            std::erase_if(sessions_, [&](const auto& entry) { return entry.second.expiresAt <= now; });
        const std::string cookie = RandomHex(32);
        // The map's key is the hash of the cookie, so Find and Close must hash what the browser
        // sends before they look it up. The plain value leaves here once, as the return value.
        sessions_[Sha256Hex(cookie)] = {socialId, RandomHex(16), now + kSessionSeconds};
        return cookie;
    }

    // Gives a copy, so the caller can go on using the session after the lock is released, even if
    // another request closes it meanwhile.
    std::optional<Session> Find(const std::string& cookie) {
        if (cookie.empty()) return std::nullopt;
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(Sha256Hex(cookie));
        if (found == sessions_.end()) return std::nullopt;
        // A session ends in the very second of expiresAt. Erasing it here also clears sessions
        // that the pruning in Open has not reached.
        if (found->second.expiresAt <= NowSeconds()) {
            sessions_.erase(found);
            return std::nullopt;
        }
        return found->second;
    }

    void Close(const std::string& cookie) {
        std::lock_guard lock(mutex_);
        sessions_.erase(Sha256Hex(cookie));
    }

private:
    std::mutex mutex_;
    std::map<std::string, Session> sessions_;
};

// Picks this page's cookie out of a header that may carry several, or gives an empty string, which
// Find treats as no session. With "a=1; social_page_session=ab" the first part ends at 3 and does
// not match; the second starts at 5 after the space, its prefix is 20 characters long, and the 2
// characters left are "ab".
std::string CookieOf(const HttpRequest& request) {
    const std::string header = request.Header("Cookie");
    // The equals sign belongs to the prefix, or a cookie whose longer name begins the same way
    // would match too.
    const std::string prefix = std::string(kCookie) + "=";
    for (std::size_t at = 0; at < header.size();) {
        std::size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::size_t start = header.find_first_not_of(' ', at);
        if (start < end && header.compare(start, prefix.size(), prefix) == 0)
            return header.substr(start + prefix.size(), end - start - prefix.size());
        at = end + 1;
    }
    return {};
}

// An empty value with a maxAge of 0 makes the browser delete the cookie, as SignOut does. The path
// must cover the routes under /pages, or the browser would not send the cookie back to them.
// Secure is set only for an HTTPS request, since a browser would not return such a cookie over
// plain HTTP.
std::string CookieHeader(const std::string& value, std::int64_t maxAge, bool secure) {
    return std::string(kCookie) + "=" + value + "; Path=/pages; Max-Age=" + std::to_string(maxAge) +
           "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

// A form of another site posted here is refused: browsers name the page a POST comes from.
bool FromOtherSite(const HttpRequest& request) {
    const std::string origin = request.Header("Origin");
    // No Origin header at all passes, while the literal "null", sent for an origin the browser
    // will not name, counts as another site.
    if (origin.empty() || origin == "null") return !origin.empty();
    return origin != std::string(request.secure ? "https://" : "http://") + request.Header("Host");
}

void Show(HttpResponse& response, int status, const PageView& view) {
    response.status = status;
    response.SetContent(PageHtml(view), kHtml);
    // The page runs no script at all, and no other site may frame it to steal a click on Like.
    response.SetHeader("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; "
                       "frame-ancestors 'none'; base-uri 'none'");
    response.SetHeader("X-Frame-Options", "DENY");
    // The markup can hold the account's name and the session's token, so no cache may keep it.
    response.SetHeader("Cache-Control", "no-store");
}

void BackToPage(HttpResponse& response, const std::string& pageId) {
    // 303 makes the browser fetch the page with a GET, so reloading it does not send the form
    // again. The id can go into the header unescaped because the route admits only digits.
    response.status = 303;
    response.SetHeader("Location", "/pages/" + pageId);
}

struct PageRoutes {
    explicit PageRoutes(Database& database) : db(database) {}

    Database& db;
    PageSessions sessions;

    // The view of the page for this browser; false when there is no such page.
    bool Read(const std::string& pageId, const std::optional<PageSessions::Session>& session, PageView& view) {
        return db.InTransaction([&](soci::session& sql) {
            const auto name = PageName(sql, pageId);
            if (!name) return false;
            view.pageId = pageId;
            view.pageName = *name;
            view.likes = LikeCount(sql, pageId);
            if (!session) return true;
            // A session whose account is no longer found leaves signedInName empty, and the page
            // is then shown as to a visitor.
            if (const auto account = FindAccountById(sql, session->socialId)) {
                view.signedInName = account->name;
                view.liked = Likes(sql, pageId, account->socialId);
                view.csrfToken = session->csrfToken;
            }
            return true;
        }, Access::Read);
    }

    void Get(const HttpRequest& request, HttpResponse& response) {
        PageView view;
        if (!Read(request.matches[1], sessions.Find(CookieOf(request)), view)) {
            response.status = 404;
            return response.SetContent(MissingPageHtml(), kHtml);
        }
        Show(response, 200, view);
    }

    void SignIn(const HttpRequest& request, HttpResponse& response) {
        const std::string pageId = request.matches[1];
        const std::string name = request.Param("name"), password = request.Param("password");
        PageView view;
        if (!Read(pageId, std::nullopt, view)) {
            response.status = 404;
            return response.SetContent(MissingPageHtml(), kHtml);
        }
        if (FromOtherSite(request)) {
            view.notice = "Refused: the form came from another site.";
            view.noticeIsError = true;
            return Show(response, 403, view);
        }
        // Overlong input is answered like a wrong password without reaching CheckPassword, so
        // nobody can make the server hash a huge text.
        const auto account = name.size() <= 64 && password.size() <= 256
                                 ? db.InTransaction([&](soci::session& sql) { return CheckPassword(sql, name, password); })
                                 : std::nullopt;
        if (!account) {
            view.notice = "The name or the password is wrong.";
            view.noticeIsError = true;
            return Show(response, 401, view);
        }
        response.SetHeader("Set-Cookie", CookieHeader(sessions.Open(account->socialId), kSessionSeconds, request.secure));
        BackToPage(response, pageId);
    }

    void LikePage(const HttpRequest& request, HttpResponse& response) {
        const std::string pageId = request.matches[1];
        const auto session = sessions.Find(CookieOf(request));
        PageView view;
        if (!Read(pageId, session, view)) {
            response.status = 404;
            return response.SetContent(MissingPageHtml(), kHtml);
        }
        // Only a form of this page, in this session, likes: another site's form lacks the token.
        if (!session || FromOtherSite(request) || !ConstantTimeEquals(request.Param("csrf"), session->csrfToken)) {
            view.notice = session ? "Refused: the form came from another site." : "Sign in to like " + view.pageName + ".";
            view.noticeIsError = true;
            return Show(response, session ? 403 : 401, view);
        }
        db.InTransaction([&](soci::session& sql) { Like(sql, pageId, session->socialId, NowSeconds()); });
        LogInfo("social account " + session->socialId + " likes page " + pageId);
        BackToPage(response, pageId);
    }

    void SignOut(const HttpRequest& request, HttpResponse& response) {
        const std::string cookie = CookieOf(request);
        const auto session = sessions.Find(cookie);
        if (session && !FromOtherSite(request) && ConstantTimeEquals(request.Param("csrf"), session->csrfToken))
            sessions.Close(cookie);
        // Sent even when the check above fails; the stored session, though, is closed only with
        // its matching token.
        response.SetHeader("Set-Cookie", CookieHeader("", 0, request.secure));
        BackToPage(response, request.matches[1]);
    }
};

}  // namespace

std::string EscapeHtml(const std::string& text) {
    std::string out;
    // Goes over the input once, so the ampersands of the replacements are not escaped again; a
    // second call on the result would escape them. Bytes outside ASCII pass unchanged, which keeps
    // UTF-8 text whole.
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

void InstallPageRoutes(HttpRoutes& routes, Database& db) {
    // The handlers share ownership of this object, so it lives as long as the route table holds
    // one of them. It keeps only a reference to the database, which must outlive them.
    auto page = std::make_shared<PageRoutes>(db);
    const std::string id = R"(/pages/([0-9]{1,20}))";
    routes.Get(id, [page](const HttpRequest& request, HttpResponse& response) { page->Get(request, response); });
    routes.Post(id + "/signin", [page](const HttpRequest& request, HttpResponse& response) { page->SignIn(request, response); });
    routes.Post(id + "/like", [page](const HttpRequest& request, HttpResponse& response) { page->LikePage(request, response); });
    routes.Post(id + "/signout", [page](const HttpRequest& request, HttpResponse& response) { page->SignOut(request, response); });
}

}  // namespace services::social
