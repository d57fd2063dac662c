/*
 * Builds the whole markup of the page as one string from a PageView, without touching the database
 * or the request. PageHtml appends the parts from top to bottom: bar, card with picture and likes,
 * notice, like area, and for a visitor the sign-in form. Whether signedInName is empty decides
 * between the visitor's page and the account's. Texts from the view are escaped as they enter the
 * markup, so callers hand them over raw. The form actions and field names must match the routes
 * and parameters that SocialPage.cpp reads.
 */
#include "services/social/SocialPageHtml.h"

#include "services/social/SocialPage.h"

namespace services::social {

namespace {

// The page's style: a network's page as people know one, one column on a phone.
constexpr const char* kStyle = R"css(
*{box-sizing:border-box}
body{margin:0;font:15px/1.4 system-ui,"DejaVu Sans",sans-serif;background:#eef1f5;color:#1c1e21}
.bar{display:flex;align-items:center;gap:.6em;padding:.55em 1em;background:#2d5fa8;color:#fff}
.bar .net{font-weight:800;font-size:1.2em;letter-spacing:.02em;flex:1}
.bar .who{display:flex;align-items:center;gap:.5em}
.bar .avatar{width:28px;height:28px;border-radius:50%;background:#fff;color:#2d5fa8;display:inline-flex;align-items:center;justify-content:center;font-weight:700;text-transform:uppercase}
.bar form{margin:0}
.bar button{background:transparent;border:1px solid #ffffff90;color:#fff;padding:.25em .7em;border-radius:5px;font:inherit;cursor:pointer}
.card{max-width:40em;margin:0 auto;background:#fff;border-bottom:1px solid #d5d9e0}
.cover{height:150px;background:linear-gradient(135deg,#3c9a5f,#1f6f8b)}
.head{display:flex;align-items:flex-end;gap:1em;padding:0 1.2em 1em;margin-top:-52px;flex-wrap:wrap}
.picture{width:112px;height:112px;border-radius:22px;border:4px solid #fff;background:#fff;box-shadow:0 1px 4px #0003}
.title{flex:1;min-width:12em}
h1{margin:.2em 0 0;font-size:1.7em}
.meta{color:#606770}
.actions{padding:0 1.2em 1.2em;display:flex;align-items:center;gap:.8em;flex-wrap:wrap}
.like{background:#2d5fa8;color:#fff;border:0;border-radius:6px;padding:.55em 1.4em;font:inherit;font-weight:700;cursor:pointer}
a.like{display:inline-block;text-decoration:none}
.liked{background:#e7f0fb;color:#2d5fa8;border:1px solid #2d5fa8;border-radius:6px;padding:.5em 1.2em;font-weight:700}
.notice{margin:0 1.2em 1em;padding:.6em .8em;border-radius:6px;background:#e9f6ee;color:#1e6b3b}
.notice.error{background:#fde8e6;color:#a4261a}
.signin{max-width:40em;margin:1em auto;background:#fff;padding:1em 1.2em;border:1px solid #d5d9e0;border-radius:8px}
.signin h2{margin:0 0 .6em;font-size:1.1em}
.signin label{display:block;margin:.5em 0}
.signin input{display:block;width:100%;padding:.5em;border:1px solid #c9ced6;border-radius:6px;font:inherit;margin-top:.2em}
.about{max-width:40em;margin:1em auto;padding:0 1.2em;color:#606770}
@media (max-width:480px){.cover{height:110px}.picture{width:88px;height:88px}.head{margin-top:-40px}h1{font-size:1.4em}.signin,.card{border-radius:0}}
)css";

// The game's picture: a bacterium in the game's green, drawn here so the page needs no file.
constexpr const char* kPicture =
    R"svg(<svg class="picture" viewBox="0 0 112 112" role="img" aria-label="the game's picture">)svg"
    R"svg(<rect width="112" height="112" rx="18" fill="#f3faf5"/>)svg"
    R"svg(<g stroke="#2f7d4f" stroke-width="4" stroke-linecap="round"><path d="M56 14v12M56 86v12M14 56h12M86 56h12M26 26l9 9M77 77l9 9M86 26l-9 9M35 77l-9 9"/></g>)svg"
    R"svg(<circle cx="56" cy="56" r="30" fill="#4caf6d" stroke="#2f7d4f" stroke-width="4"/>)svg"
    R"svg(<circle cx="46" cy="50" r="6" fill="#fff"/><circle cx="66" cy="50" r="6" fill="#fff"/>)svg"
    R"svg(<circle cx="47" cy="51" r="3" fill="#1d2433"/><circle cx="67" cy="51" r="3" fill="#1d2433"/>)svg"
    R"svg(<path d="M45 66q11 9 22 0" fill="none" stroke="#1d2433" stroke-width="3" stroke-linecap="round"/></svg>)svg";

// Inserts the title as it is, so the caller escapes it first. The body is left open for the caller
// to fill and close. The style is written inline, which the Content-Security-Policy set by Show
// permits; a linked style sheet would be blocked by it.
std::string Head(const std::string& title) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           title + "</title><style>" + kStyle + "</style></head><body>";
}

std::string LikesText(long long likes) {
    // Only exactly 1 takes the singular: "0 people like this", "1 person likes this", "2 people
    // like this".
    return std::to_string(likes) + (likes == 1 ? " person likes this" : " people like this");
}

}  // namespace

std::string PageHtml(const PageView& view) {
    // Already escaped for every use below; escaping it again would show the entities to the reader
    // as text.
    const std::string name = EscapeHtml(view.pageName);
    const std::string base = "/pages/" + EscapeHtml(view.pageId);
    // The hidden field that LikePage and SignOut compare with the session's token. For a visitor
    // its value is empty, but then none of the forms that include it are written.
    const std::string token = "<input type=\"hidden\" name=\"csrf\" value=\"" + EscapeHtml(view.csrfToken) + "\">";
    const bool signedIn = !view.signedInName.empty();
    std::string html = Head(name) + "<header class=\"bar\"><span class=\"net\">social</span>";
    if (signedIn) {
        const std::string who = EscapeHtml(view.signedInName);
        // The initial is cut from the raw name and escaped afterwards. Cutting the escaped name
        // instead would leave a lone ampersand for a name that begins with a quote or an angle
        // bracket.
        html += "<span class=\"who\" id=\"signed-in\"><span class=\"avatar\">" + EscapeHtml(view.signedInName.substr(0, 1)) +
                "</span>Signed in as <strong>" + who + "</strong></span><form method=\"post\" action=\"" + base +
                "/signout\">" + token + "<button id=\"signout\" type=\"submit\">Sign out</button></form>";
    } else {
        html += "<span class=\"who\" id=\"signed-out\">Not signed in</span>";
    }
    html += "</header><main><section class=\"card\"><div class=\"cover\"></div><div class=\"head\">" +
            std::string(kPicture) + "<div class=\"title\"><h1 id=\"page-name\">" + name +
            "</h1><div class=\"meta\">Game &middot; <span id=\"likes\">" + LikesText(view.likes) +
            "</span></div></div></div>";
    if (!view.notice.empty())
        html += std::string("<p class=\"notice") + (view.noticeIsError ? " error" : "") + "\" id=\"notice\">" +
                EscapeHtml(view.notice) + "</p>";
    html += "<div class=\"actions\">";
    // Three cases: an account that likes the page sees a label and no button, as there is no route
    // to take a like back; one that does not gets the form that posts the like; a visitor gets
    // neither.
    if (signedIn && view.liked) {
        html += "<span class=\"liked\" id=\"liked\">&#10003; Liked</span><span class=\"meta\">You like " + name + "</span>";
    } else if (signedIn) {
        html += "<form method=\"post\" action=\"" + base + "/like\">" + token +
                "<button class=\"like\" id=\"like\" type=\"submit\">Like</button></form>";
    } else {
        // For a visitor the button is a link that jumps to the sign-in form further down by its
        // id, which works without a script.
        html += "<a class=\"like\" id=\"like\" href=\"#signin\">Like</a>"
                "<span class=\"meta\">Sign in to like " + name + "</span>";
    }
    html += "</div></section>";
    // This form carries no token because a visitor has no session yet; SignIn relies on the Origin
    // check instead. The length limits of 64 and 256 repeat those SignIn applies, so a browser
    // stops the typing before the server would refuse.
    if (!signedIn)
        html += "<form class=\"signin\" id=\"signin\" method=\"post\" action=\"" + base +
                "/signin\"><h2>Sign in to social</h2>"
                "<label>Name<input name=\"name\" id=\"name\" autocomplete=\"username\" maxlength=\"64\" required></label>"
                "<label>Password<input name=\"password\" id=\"password\" type=\"password\" "
                "autocomplete=\"current-password\" maxlength=\"256\" required></label>"
                "<button class=\"like\" id=\"signin-button\" type=\"submit\">Sign in</button></form>";
    html += "<p class=\"about\">" + name + " is a two-player game of bacteria that spread across a board.</p></main></body></html>";
    return html;
}

// Holds fixed text only, so nothing needs escaping; the requested id is not repeated to the
// reader.
std::string MissingPageHtml() { return Head("No such page") + "<p class=\"about\">No such page.</p></body></html>"; }

}  // namespace services::social
