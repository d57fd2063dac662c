#pragma once
// The markup of the social network's page of a game: a top bar with who is
// signed in, the game's picture and name, its likes and the like button, and
// the sign-in form for a visitor. Every text of a page, an account or a
// notice is escaped here; the layout works from a phone's width up.
#include <string>

namespace services::social {

struct PageView {
    std::string pageId, pageName;
    long long likes = 0;
    // Empty: a visitor. Otherwise the signed-in account, whether it likes the page, and the
    // session's token that each of its forms sends back.
    std::string signedInName;
    bool liked = false;
    std::string csrfToken;
    std::string notice;  // a line above the button ("You like Bacteria."), or empty
    bool noticeIsError = false;
};

std::string PageHtml(const PageView& view);
std::string MissingPageHtml();

}  // namespace services::social
