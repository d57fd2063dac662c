#pragma once
// Both the game and the chat server read and write these lines with this one copy.
// The chat's wire: UTF-8 text, one command per bracketed group, no other framing.
//   bare form      "[" TYPE "]"
//   argument form  "[" TYPE ":" ARGUMENTS "]"   (arguments never hold "[" or "]")
// The server's lines:
//   [0]                          Greetings (the only line before authentication)
//   [1:COUNT]                    players online
//   [2:ID:NAME:TEXT]             a live message
//   [3:ID:NAME:TEXT:UNIX_SECONDS] a message of the history, oldest first
//   [4]                          the sender floods: its lines are dropped for a while
//   [5:TEXT]                     an operator's announcement, shown as received
// The client's lines:
//   [6:ID:TOKEN]                 authentication with the back-end's chat token, first of all
//   [2:ID:NAME:TEXT]             a message; the server trusts neither ID nor NAME
//
// TEXT of a message is escaped: "[" -> "&#93", "]" -> "&#91", ":" -> "&#58" (the codes of
// the two brackets are swapped against HTML's; both sides map them back the same way).
// Display names go unescaped: the name rules keep these characters out of them.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace protocol::chat {

enum class CommandType : int {
    Greetings = 0,
    OnlineAmount = 1,
    Message = 2,
    OldMessage = 3,
    MuteWarning = 4,
    Announcement = 5,
    Authenticate = 6,
};

enum class Sender { Client, Server };

// Who may send which command: a message goes both ways, everything else one way only.
struct CommandRule {
    CommandType type;
    Sender sentBy;
};
inline constexpr std::array<CommandRule, 8> kCommands = {{
    {CommandType::Greetings, Sender::Server},
    {CommandType::OnlineAmount, Sender::Server},
    {CommandType::Message, Sender::Server},
    {CommandType::OldMessage, Sender::Server},
    {CommandType::MuteWarning, Sender::Server},
    {CommandType::Announcement, Sender::Server},
    {CommandType::Authenticate, Sender::Client},
    {CommandType::Message, Sender::Client},
}};

// Whether a command of this type number may come from sender (a number no command has may not).
bool MaySend(Sender sender, int type);

std::string EscapeText(std::string_view text);
// Replaces "&#93", then "&#91", then "&#58", in that order.
std::string UnescapeText(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
// The first maxCharacters code points of valid UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters);
std::size_t CountCharacters(std::string_view text);
std::string_view TrimSpaces(std::string_view text);

// One command read from the inside of a bracketed group.
struct Command {
    int type = -1;
    bool hasArguments = false;
    std::string_view arguments;
};

// The command of a group's inside ("2:a:b:c", "0"); nullopt when its type is not a decimal number.
std::optional<Command> ParseCommand(std::string_view inside);

// A Message's arguments: the sender's id and name, then the text up to the end (a raw ":" a
// client left in its text belongs to the text). Nullopt with fewer than three fields.
struct MessageFields {
    std::string_view playerId;
    std::string_view displayName;
    std::string_view text;
};
std::optional<MessageFields> SplitMessage(std::string_view arguments);

// The Authenticate arguments "ID:TOKEN"; nullopt when either is missing.
struct Credentials {
    std::string_view playerId;
    std::string_view token;
};
std::optional<Credentials> SplitCredentials(std::string_view arguments);

// The server's lines. escapedText is already in the wire's escaped form; a display name loses
// any character that would break the line.
std::string GreetingsLine();
std::string OnlineAmountLine(std::size_t count);
std::string MessageLine(std::string_view playerId, std::string_view displayName, std::string_view escapedText);
std::string OldMessageLine(std::string_view playerId, std::string_view displayName, std::string_view escapedText,
                           long long sentAtMs);
std::string MuteWarningLine();
std::string AnnouncementLine(std::string_view text);

// The client's first line: its player id and the back-end's chat token.
std::string AuthenticateLine(std::string_view playerId, std::string_view token);

// Why an operator's announcement cannot be sent as it is; nullopt when it can.
std::optional<std::string> AnnouncementProblem(std::string_view text, std::size_t maxCharacters);

}  // namespace protocol::chat
