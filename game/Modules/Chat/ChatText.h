#pragma once
// The game's side of the chat's text: the line it sends for a message and the time written
// beside a line. The escaping itself is the server's own (protocol/ChatLines.h).
#include <chrono>
#include <string>
#include <string_view>

namespace Tessil::Modules::Chat {

// The line sent for a message: "[2:" id ":" nickname ":" escaped text "]"; empty when the text is
// empty once escaped and trimmed.
std::string MessageLine(std::string_view playerId, std::string_view nickname, std::string_view text);
// Local date and time, "YYYY-MM-DD HH:MM".
std::string LocalTimeText(std::chrono::system_clock::time_point when);

}  // namespace Tessil::Modules::Chat
