#include "services/chat/ClientCommand.h"

#include "protocol/ChatLines.h"

namespace services::chat {

using namespace protocol::chat;

namespace {

ClientCommand Drop(std::string why) {
    ClientCommand command;
    command.kind = ClientCommand::Kind::Drop;
    command.why = std::move(why);
    return command;
}

}  // namespace

ClientCommand ReadClientCommand(std::string_view inside, bool admitted, std::size_t maxTextCharacters) {
    if (!IsValidUtf8(inside)) return Drop("a command that is not UTF-8");
    const auto parsed = ParseCommand(inside);
    if (!parsed) return Drop("a command without a numeric type");
    const auto type = static_cast<CommandType>(parsed->type);
    ClientCommand command;
    // Until the token is checked, the only command read is the authentication.
    if (!admitted) {
        if (type != CommandType::Authenticate) return command;
        // Without an id or a token it is still the client's authentication, one that fails.
        command.kind = ClientCommand::Kind::Authenticate;
        if (const auto credentials = SplitCredentials(parsed->arguments)) {
            command.playerId = credentials->playerId;
            command.token = credentials->token;
        }
        return command;
    }
    if (!MaySend(Sender::Client, parsed->type)) return Drop("a command of type " + std::to_string(parsed->type));
    // A second authentication changes nothing: the connection keeps the player it was admitted as.
    if (type == CommandType::Authenticate) return command;
    const auto fields = SplitMessage(parsed->arguments);
    if (!fields) return Drop("a message without id, name and text");
    // The sender's id and name are not taken from the line: the server knows both.
    std::string text(TrimSpaces(UnescapeText(fields->text)));
    if (CountCharacters(text) > maxTextCharacters) {
        text = std::string(TrimSpaces(FirstCharacters(text, maxTextCharacters)));
        command.cut = true;
    }
    if (text.empty()) return command;
    command.kind = ClientCommand::Kind::Publish;
    command.text = EscapeText(text);
    return command;
}

}  // namespace services::chat
