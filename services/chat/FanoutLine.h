#pragma once
// A chat line as one node hands it to the others through Redis: which node
// sent it (so the node skips its own lines when they come back), who wrote it
// under which name, and its text in the wire's escaped form.
//
// The encoding is a small JSON object. Decoding treats the bytes as outside
// input: a Redis server is shared infrastructure, so a line that would break
// the bracket protocol (a bracket or colon in an id or name, a text over the
// bound) is refused, never forwarded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services::chat {

struct FanoutLine {
    std::string node;
    std::string playerId;
    std::string displayName;
    std::string escapedText;
    std::int64_t sentAtMs = 0;
};

// Bytes of one encoded line at most; a longer message is refused unread.
inline constexpr std::size_t kMaxFanoutLineBytes = 64 * 1024;

std::string EncodeFanoutLine(const FanoutLine& line);
// The line, or nullopt when bytes are not one that EncodeFanoutLine could have made from a line
// the chat would send.
std::optional<FanoutLine> DecodeFanoutLine(std::string_view bytes);

}  // namespace services::chat
