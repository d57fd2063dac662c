#pragma once
// What one bracketed group from a client asks of the server, decided from its
// bytes alone (no socket, no clock), so the connection and the fuzz target
// read commands the same way.
#include <cstddef>
#include <string>
#include <string_view>

namespace services::chat {

struct ClientCommand {
    enum class Kind {
        Ignore,        // nothing to do, nothing to log (before authentication, an empty text)
        Authenticate,  // playerId and token to check (empty when the command lacked them)
        Publish,       // text to send to everyone, escaped, trimmed and within the bound
        Drop,          // malformed: why says what was wrong, for the log
    };
    Kind kind = Kind::Ignore;
    std::string playerId, token;
    std::string text;
    bool cut = false;  // the text was longer than the bound
    std::string why;
};

// inside: what lay between the group's brackets. admitted: the connection has authenticated.
ClientCommand ReadClientCommand(std::string_view inside, bool admitted, std::size_t maxTextCharacters);

}  // namespace services::chat
