/*
 * Builds the line a player's message is sent as and formats the time shown beside a message. Both
 * return an empty string when they have nothing to give: a text that is blank once escaped, or a
 * time that localtime_r cannot convert.
 */
#include "Modules/Chat/ChatText.h"

#include <ctime>

#include "Modules/Chat/ChatParser.h"
#include "protocol/ChatLines.h"

namespace Tessil::Modules::Chat {

std::string MessageLine(std::string_view playerId, std::string_view nickname, std::string_view text) {
    const std::string escaped(Trim(protocol::chat::EscapeText(text)));
    if (escaped.empty()) return {};
    return std::string(Trim("[2:" + std::string(playerId) + ":" + std::string(nickname) + ":" + escaped + "]"));
}

std::string LocalTimeText(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

}  // namespace Tessil::Modules::Chat
