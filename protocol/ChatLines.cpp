/*
 * Builds and reads the chat's bracketed lines. On the way out, MessageLine and OldMessageLine take
 * text that EscapeText has already treated, clean the display name themselves and let Bracketed
 * add the type and brackets. On the way in, ParseCommand reads a group's inside, SplitMessage or
 * SplitCredentials cuts its arguments, and UnescapeText restores the text. The readers return
 * views into the caller's string, which must outlive them; no state is kept between calls.
 */
#include "protocol/ChatLines.h"

#include <algorithm>
#include <cstdio>

namespace protocol::chat {

namespace {

// Builds the result in one pass and never rescans what it inserted. from must not be empty, or
// start would not advance and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string::npos; start = found + from.size()) {
        out.append(text, start, found - start);
        out.append(to);
    }
    out.append(text, start, std::string::npos);
    text.swap(out);
}

// Adds the arguments as they are, so the caller must have kept brackets out of them. The colon is
// written even for empty arguments, which is why the bare lines are literals instead.
std::string Bracketed(CommandType type, std::string_view arguments) {
    std::string line = "[" + std::to_string(static_cast<int>(type));
    line += ':';
    line.append(arguments);
    line += ']';
    return line;
}

// A display name as it may go on the wire unescaped.
std::string SafeName(std::string_view name) {
    // Dropping single bytes cannot split a character, as the bytes of a multi-byte UTF-8 character
    // are all 0x80 or above. A name made only of these characters comes out empty, but its field
    // remains.
    std::string safe;
    safe.reserve(name.size());
    for (const char c : name)
        if (c != ':' && c != '[' && c != ']') safe += c;
    return safe;
}

}  // namespace

// Message has a row for each sender, so type and sender must match in the same row: type 6 passes
// from a client, not from the server.
bool MaySend(Sender sender, int type) {
    return std::any_of(kCommands.begin(), kCommands.end(), [&](const CommandRule& rule) {
        return rule.sentBy == sender && static_cast<int>(rule.type) == type;
    });
}

std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '[') out += "&#93";
        else if (c == ']') out += "&#91";
        else if (c == ':') out += "&#58";
        else out += c;
    }
    return out;
}

std::string UnescapeText(std::string_view text) {
    std::string out(text);
    // The order does not affect the result, since no replacement yields a character that occurs in
    // a later code.
    ReplaceAll(out, "&#93", "[");
    ReplaceAll(out, "&#91", "]");
    ReplaceAll(out, "&#58", ":");
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned int point = 0, least = 0;
        // The lead byte gives the length, its payload bits and the least code point that needs
        // that length. A stray continuation byte such as 0x80 fits none of the patterns and is
        // refused.
        if ((lead & 0xE0) == 0xC0) length = 2, point = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0) length = 3, point = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0) length = 4, point = lead & 0x07, least = 0x10000;
        else return false;
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        // The least value catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two
        // bytes must reach.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // Cuts only where the next character starts, so none is split: for C3 A9 61 and a limit of
        // 1 it stops at index 2 and keeps both bytes of the first.
        if (characters == maxCharacters) return text.substr(0, i);
        ++characters;
    }
    return text;
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    return characters;
}

std::string_view TrimSpaces(std::string_view text) {
    constexpr std::string_view kSpaces = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

std::optional<Command> ParseCommand(std::string_view inside) {
    const std::size_t colon = inside.find(':');
    // Without a colon the position is npos, and substr then takes the whole inside as the type.
    const std::string_view type = inside.substr(0, colon);
    // A few digits are plenty for the types there are; a longer run would overflow.
    if (type.empty() || type.size() > 4) return std::nullopt;
    Command command;
    command.type = 0;
    for (const char c : type) {
        if (c < '0' || c > '9') return std::nullopt;
        command.type = command.type * 10 + (c - '0');
    }
    if (colon != std::string_view::npos) {
        // Tells "2:" from "2": both have empty arguments, but only the first has the colon.
        command.hasArguments = true;
        command.arguments = inside.substr(colon + 1);
    }
    return command;
}

std::optional<MessageFields> SplitMessage(std::string_view arguments) {
    const std::size_t first = arguments.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = arguments.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // Only the first two colons divide, so "7:Ann:a:b" gives the text "a:b". Empty fields are
    // accepted.
    return MessageFields{arguments.substr(0, first), arguments.substr(first + 1, second - first - 1),
                         arguments.substr(second + 1)};
}

std::optional<Credentials> SplitCredentials(std::string_view arguments) {
    const std::size_t colon = arguments.find(':');
    // Refuses ":x" and "7:" alike. A later colon stays in the token, so the id must not hold one.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == arguments.size()) return std::nullopt;
    return Credentials{arguments.substr(0, colon), arguments.substr(colon + 1)};
}

std::string GreetingsLine() { return "[0]"; }

std::string OnlineAmountLine(std::size_t count) { return Bracketed(CommandType::OnlineAmount, std::to_string(count)); }

std::string MessageLine(std::string_view playerId, std::string_view displayName, std::string_view escapedText) {
    std::string arguments(playerId);
    arguments += ':';
    arguments += SafeName(displayName);
    arguments += ':';
    arguments.append(escapedText);
    return Bracketed(CommandType::Message, arguments);
}

std::string OldMessageLine(std::string_view playerId, std::string_view displayName, std::string_view escapedText,
                           long long sentAtMs) {
    char seconds[32];
    // The remainder is padded to three digits: 1005 ms becomes "1.005", where plain digits would
    // read "1.5".
    std::snprintf(seconds, sizeof seconds, "%lld.%03lld", sentAtMs / 1000, sentAtMs % 1000);
    std::string arguments(playerId);
    arguments += ':';
    arguments += SafeName(displayName);
    arguments += ':';
    arguments.append(escapedText);
    // The time follows the text, and can be told from it because escaped text holds no raw colon.
    arguments += ':';
    arguments += seconds;
    return Bracketed(CommandType::OldMessage, arguments);
}

std::string MuteWarningLine() { return "[4]"; }

// Neither checks nor escapes the text; AnnouncementProblem tells beforehand whether it fits.
// Colons may stay, as ParseCommand splits at the first one only.
std::string AnnouncementLine(std::string_view text) { return Bracketed(CommandType::Announcement, text); }

std::string AuthenticateLine(std::string_view playerId, std::string_view token) {
    std::string arguments(playerId);
    arguments += ':';
    arguments.append(token);
    return Bracketed(CommandType::Authenticate, arguments);
}

std::optional<std::string> AnnouncementProblem(std::string_view text, std::size_t maxCharacters) {
    if (TrimSpaces(text).empty()) return "the announcement is empty";
    if (!IsValidUtf8(text)) return "the announcement is not UTF-8 text";
    if (text.find_first_of("[]") != std::string_view::npos)
        return "an announcement cannot hold [ or ] (the game shows it as received, up to the first ])";
    // Counted after the UTF-8 check because CountCharacters merely counts bytes that are not
    // continuation bytes, which equals the characters only in valid text.
    if (CountCharacters(text) > maxCharacters)
        return "an announcement has at most " + std::to_string(maxCharacters) + " characters";
    return std::nullopt;
}

}  // namespace protocol::chat
