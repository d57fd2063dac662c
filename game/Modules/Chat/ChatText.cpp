/*
 * Prepares text for the chat's bracket commands and reads it back. Brackets and colons travel as
 * codes, so typed text cannot end a command early or add a field to it.
 */
#include "Modules/Chat/ChatText.h"

#include <ctime>

#include "Modules/Chat/ChatParser.h"

namespace Tessil::Modules::Chat {

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again. An empty
    // from would never end the loop.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '[') escaped += "&#93";
        else if (c == ']') escaped += "&#91";
        else if (c == ':') escaped += "&#58";
        else escaped += c;
    }
    return escaped;
}

std::string Unescape(std::string_view text) {
    std::string plain(text);
    ReplaceAll(plain, "&#93", "[");
    ReplaceAll(plain, "&#91", "]");
    ReplaceAll(plain, "&#58", ":");
    return plain;
}

std::string MessageLine(std::string_view playerId, std::string_view nickname, std::string_view text) {
    // Trim gives a view into Escape's temporary, so it is copied before the statement ends.
    const std::string escaped(Trim(Escape(text)));
    if (escaped.empty()) return {};
    return std::string(Trim("[2:" + std::string(playerId) + ":" + std::string(nickname) + ":" + escaped + "]"));
}

std::string LocalTimeText(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // A time that cannot be converted gives an empty text.
    if (!localtime_r(&seconds, &local)) return {};
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

}  // namespace Tessil::Modules::Chat
