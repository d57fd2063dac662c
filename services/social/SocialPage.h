#pragma once
// A page of the social network as a web page for the browser: its name, its
// likes, and a like button under a sign-in form (name and password), which
// the game's link opener opens when the player is asked to like the game.
#include <string>

#include "services/common/Database.h"
#include "services/common/HttpRoutes.h"

namespace services::social {

// GET /pages/ID shows the page; POST /pages/ID/like (a form with name and password) likes it.
void InstallPageRoutes(HttpRoutes& routes, Database& db);

// Text made safe inside HTML: <, >, &, quotes.
std::string EscapeHtml(const std::string& text);

}  // namespace services::social
