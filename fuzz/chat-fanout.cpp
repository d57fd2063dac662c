// A chat node's reading of a line another node published through Redis.
//
// Input: the bytes of one published message. Whatever they are:
// - a line is read only from a JSON object that holds every field, within the bound;
// - a line read fits the bracket protocol: its id, name and text hold no separator, so the
//   line the node builds from it is one command that the game splits into id, name and text;
// - a line read, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/ChatLines.h"
#include "services/chat/FanoutLine.h"

namespace {

using namespace services::chat;

void Check(bool holds) {
    if (!holds) std::abort();
}

bool HasSeparator(std::string_view text) { return text.find_first_of("[]:\n\r") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto line = DecodeFanoutLine(bytes);
    if (!line) return 0;
    Check(size <= kMaxFanoutLineBytes);
    Check(!line->node.empty() && !line->playerId.empty());
    Check(!HasSeparator(line->node) && !HasSeparator(line->playerId) && !HasSeparator(line->displayName) &&
          !HasSeparator(line->escapedText));
    const std::string built = protocol::chat::MessageLine(line->playerId, line->displayName, line->escapedText);
    Check(built.front() == '[' && built.back() == ']' && built.find_first_of("[]", 1) == built.size() - 1);
    const auto again = DecodeFanoutLine(EncodeFanoutLine(*line));
    Check(again && again->node == line->node && again->playerId == line->playerId &&
          again->displayName == line->displayName && again->escapedText == line->escapedText &&
          again->sentAtMs == line->sentAtMs);
    return 0;
}
