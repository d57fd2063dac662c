/*
 * Converts a chat line to and from the JSON object that nodes exchange. Encoding accepts whatever
 * the line holds, while decoding checks in stages: size before parsing, then the presence and type
 * of the five keys, then the content of each string. A failure at any stage gives nullopt without
 * a reason, and keys beyond the five are ignored.
 */
#include "services/chat/FanoutLine.h"

#include <nlohmann/json.hpp>

#include "services/common/JsonBody.h"

namespace services::chat {

namespace {

// These limits count bytes, not characters, so a name in a multi-byte script reaches its limit
// with fewer letters.
constexpr std::size_t kMaxIdBytes = 128;
constexpr std::size_t kMaxNameBytes = 256;

// Ids and names sit between the colons of a bracketed command, so none of its separators may
// appear in them; the text is in the escaped form the chat writes, which holds none either.
bool FitsBetweenSeparators(const std::string& field, std::size_t maxBytes) {
    // An empty field passes; DecodeFanoutLine tests separately for the ones that must not be
    // empty.
    if (field.size() > maxBytes) return false;
    for (const char c : field)
        if (c == '[' || c == ']' || c == ':' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

}  // namespace

std::string EncodeFanoutLine(const FanoutLine& line) {
    const nlohmann::json object = {{"node", line.node},
                                   {"player", line.playerId},
                                   {"name", line.displayName},
                                   {"text", line.escapedText},
                                   {"at", line.sentAtMs}};
    // The output is compact and leaves non-ASCII text as it is. With the replace handler, invalid
    // UTF-8 becomes U+FFFD where dump would otherwise throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<FanoutLine> DecodeFanoutLine(std::string_view bytes) {
    if (bytes.size() > kMaxFanoutLineBytes) return std::nullopt;
    std::string problem;
    const auto parsed = ParseClientJson(bytes, 2, problem);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& object = *parsed;
    // Gives null for a key that is missing or not a string, so the get calls below cannot throw on
    // a wrong type. The pointers refer into parsed and are valid only while it lives.
    const auto text = [&](const char* key) -> const nlohmann::json* {
        const auto found = object.find(key);
        return found != object.end() && found->is_string() ? &*found : nullptr;
    };
    const auto* node = text("node");
    const auto* player = text("player");
    const auto* name = text("name");
    const auto* body = text("text");
    const auto at = object.find("at");
    // A time written as 1.5 or as "1500" is refused; only a JSON integer passes.
    if (!node || !player || !name || !body || at == object.end() || !at->is_number_integer()) return std::nullopt;
    FanoutLine line{node->get<std::string>(), player->get<std::string>(), name->get<std::string>(),
                    body->get<std::string>(), at->get<std::int64_t>()};
    // The name and the text may be empty, but the node and the player may not.
    if (line.node.empty() || line.playerId.empty()) return std::nullopt;
    if (!FitsBetweenSeparators(line.node, kMaxIdBytes) || !FitsBetweenSeparators(line.playerId, kMaxIdBytes) ||
        !FitsBetweenSeparators(line.displayName, kMaxNameBytes) || !FitsBetweenSeparators(line.escapedText, kMaxFanoutLineBytes))
        return std::nullopt;
    return line;
}

}  // namespace services::chat
