#pragma once
// The chat protocol's text rules: the escaping of a message's text (the
// protocol's brackets and colon may not appear inside a command) and the
// time written beside a line.
#include <chrono>
#include <string>
#include <string_view>

namespace Tessil::Modules::Chat {

// "[" -> "&#93", "]" -> "&#91", ":" -> "&#58" (the codes are swapped against HTML's for the
// brackets; every client and the server agree on it).
std::string Escape(std::string_view text);
// The reverse, in the order "&#93", "&#91", "&#58".
std::string Unescape(std::string_view text);
// The line sent for a message: "[2:" id ":" nickname ":" escaped text "]"; empty when the text is
// empty once escaped and trimmed.
std::string MessageLine(std::string_view playerId, std::string_view nickname, std::string_view text);
// Local date and time, "YYYY-MM-DD HH:MM".
std::string LocalTimeText(std::chrono::system_clock::time_point when);

}  // namespace Tessil::Modules::Chat
