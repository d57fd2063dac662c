#pragma once
// Hands a link to the desktop's opener (xdg-open), which passes a mailto:
// link to the mail application and an https: link to the browser.
//
// Only those two schemes are opened: a link that could name a local file or
// program (file:, javascript:, a bare path) is refused. The link reaches
// xdg-open as one argument of its own, never through a shell, so nothing in
// it is interpreted. OpenLink does not wait for the opener to finish.
//
// Not here: the opener's success (xdg-open reports it only to its own
// caller), other platforms' openers.
#include <string_view>

namespace platform {

// True for a link whose scheme is mailto: or https: (in any letter case), or
// http: to this machine's loopback address (the game's own services), and that
// holds no control characters.
bool IsOpenableLink(std::string_view url);

// Starts the opener on url; false when the link is refused or the opener could not start.
bool OpenLink(std::string_view url);

}  // namespace platform
