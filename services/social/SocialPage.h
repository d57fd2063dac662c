#pragma once
// A page of the social network as a web page for the browser, which the
// game's link opener opens when the player is asked to like the game: its
// picture, name and likes, a sign-in (name and password) that the browser
// keeps in a cookie, and a like button for the signed-in account.
#include <string>

#include "services/common/Database.h"
#include "services/common/HttpRoutes.h"

namespace services::social {

// GET /pages/ID shows the page; POST /pages/ID/signin (a form with name and password) signs in,
// POST /pages/ID/like likes it and POST /pages/ID/signout signs out, the last two only with the
// session's token from the page's own form.
void InstallPageRoutes(HttpRoutes& routes, Database& db);

// Text made safe inside HTML: <, >, &, quotes.
std::string EscapeHtml(const std::string& text);

}  // namespace services::social
