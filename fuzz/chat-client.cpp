// The chat client's reading of what a chat server sends, on any bytes cut
// into chunks anywhere: the parser with its kept tail, then what the client
// does with each command's fields (unescaping, times, UTF-8 for the screen).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Core/ValidUtf8.h"
#include "Extensions.h"
#include "Modules/Chat/ChatParser.h"
#include "Modules/Chat/ChatText.h"
#include "protocol/ChatLines.h"

namespace {

using Tessil::Modules::Chat::ChatParser;
using Tessil::Modules::Chat::Command;

void UseFields(const Command& command) {
    if (command.type < 0) std::abort();
    if (!command.rawArgs) return;
    const std::string& args = *command.rawArgs;
    // Arguments run to the first closing bracket and never across a line end.
    if (args.find(']') != std::string::npos || args.find('\n') != std::string::npos) std::abort();
    std::size_t start = 0;
    for (std::size_t colon = args.find(':');; colon = args.find(':', start)) {
        const std::string_view field(args.data() + start, (colon == std::string::npos ? args.size() : colon) - start);
        const std::string shown = engine::ValidUtf8(protocol::chat::UnescapeText(field));
        if (!engine::IsValidUtf8(shown)) std::abort();
        if (const auto when = Tessil::Extensions::FromUnixTime(Tessil::Modules::Chat::Trim(field)))
            (void)Tessil::Modules::Chat::LocalTimeText(*when);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says how the rest is cut: every (n % 61 + 1) bytes, so splits land everywhere.
    if (size == 0) return 0;
    const std::size_t step = data[0] % 61 + 1;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    ChatParser parser;
    for (std::size_t at = 0; at < rest.size(); at += step) {
        const ChatParser::Result result = parser.Feed(rest.substr(at, step), UseFields);
        if (!result.ok) parser.Reset();  // the client drops the connection; a new one starts clean
        const std::string& tail = parser.Tail();
        if (tail.size() > ChatParser::kMaxTail + step) std::abort();
        if (!tail.empty() && (tail.front() != '[' || tail.find(']') != std::string::npos)) std::abort();
    }
    return 0;
}
