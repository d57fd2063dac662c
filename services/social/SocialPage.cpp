#include "services/social/SocialPage.h"

#include "services/common/Clock.h"
#include "services/common/ServerLog.h"
#include "services/social/SocialStore.h"

namespace services::social {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

long long LikeCount(soci::session& sql, const std::string& pageId) {
    long long count = 0;
    sql << "SELECT COUNT(*) FROM social_likes WHERE page_id = :p", soci::use(pageId), soci::into(count);
    return count;
}

std::string PageHtml(const std::string& pageId, const std::string& name, long long likes, const std::string& notice) {
    const std::string title = EscapeHtml(name);
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>body{font-family:sans-serif;max-width:28em;margin:3em auto}"
           "button{font-size:1.2em;padding:.4em 1.4em}</style></head><body>"
           "<h1>" + title + "</h1><p>" + std::to_string(likes) + (likes == 1 ? " person likes" : " people like") +
           " this page.</p>" + (notice.empty() ? "" : "<p><strong>" + EscapeHtml(notice) + "</strong></p>") +
           "<form method=\"post\" action=\"/pages/" + EscapeHtml(pageId) + "/like\">"
           "<p><label>Name <input name=\"name\" autocomplete=\"username\"></label></p>"
           "<p><label>Password <input name=\"password\" type=\"password\" autocomplete=\"current-password\"></label></p>"
           "<p><button type=\"submit\">Like</button></p></form></body></html>";
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
    std::string out;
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
    routes.Get(R"(/pages/([0-9]{1,20}))", [&db](const HttpRequest& request, HttpResponse& response) {
        const std::string pageId = request.matches[1];
        db.InTransaction([&](soci::session& sql) {
            const auto name = PageName(sql, pageId);
            if (!name) {
                response.status = 404;
                response.SetContent("<!DOCTYPE html><p>No such page.</p>", kHtml);
                return;
            }
            response.SetContent(PageHtml(pageId, *name, LikeCount(sql, pageId), ""), kHtml);
        }, Access::Read);
    });
    routes.Post(R"(/pages/([0-9]{1,20})/like)", [&db](const HttpRequest& request, HttpResponse& response) {
        const std::string pageId = request.matches[1];
        const std::string name = request.Param("name"), password = request.Param("password");
        db.InTransaction([&](soci::session& sql) {
            const auto page = PageName(sql, pageId);
            if (!page) {
                response.status = 404;
                response.SetContent("<!DOCTYPE html><p>No such page.</p>", kHtml);
                return;
            }
            const auto account = name.size() <= 64 && password.size() <= 256 ? CheckPassword(sql, name, password)
                                                                               : std::nullopt;
            if (!account) {
                response.status = 401;
                response.SetContent(PageHtml(pageId, *page, LikeCount(sql, pageId), "The name or the password is wrong."),
                                     kHtml);
                return;
            }
            Like(sql, pageId, account->socialId, NowSeconds());
            LogInfo("social account " + account->socialId + " likes page " + pageId);
            response.SetContent(PageHtml(pageId, *page, LikeCount(sql, pageId), "You like " + *page + "."), kHtml);
        });
    });
}

}  // namespace services::social
