// The chat server's reading of a client's bytes: the bracket framing over reads of any sizes,
// then each command's reading, before and after authentication.
//
// Input: one byte that chooses where the reads are cut, then the bytes the client sends.
// Whatever they are:
// - the same commands come out however the bytes are cut into reads;
// - the bytes held for an unclosed command stay within the bound;
// - a text to publish is non-empty, within the bound, valid UTF-8 and escaped (no bracket or
//   colon of its own), so the line the server builds from it is one command that the game
//   splits into exactly id, name and text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/chat/ChatFraming.h"
#include "protocol/ChatLines.h"
#include "services/chat/ClientCommand.h"

namespace {

using namespace services::chat;
using namespace protocol::chat;

constexpr std::size_t kMaxCharacters = 40;
constexpr std::size_t kMaxInside = 4 * kMaxCharacters + 512;

void Check(bool holds) {
    if (!holds) std::abort();
}

// What the server makes of the stream: one entry per framing event and command decision.
std::vector<std::string> Read(std::string_view bytes, std::size_t cut) {
    BracketFramer framer(kMaxInside);
    std::vector<std::string> seen;
    bool admitted = false;
    const auto onEvent = [&](BracketFramer::Event event, std::string_view inside) {
        if (event != BracketFramer::Event::Group) {
            Check(inside.empty());
            seen.push_back("event " + std::to_string(static_cast<int>(event)));
            return;
        }
        Check(inside.size() <= kMaxInside);
        Check(inside.find_first_of("[]") == std::string_view::npos);
        const ClientCommand command = ReadClientCommand(inside, admitted, kMaxCharacters);
        switch (command.kind) {
            case ClientCommand::Kind::Ignore: seen.push_back("ignore"); break;
            case ClientCommand::Kind::Drop: seen.push_back("drop " + command.why); break;
            case ClientCommand::Kind::Authenticate:
                // As if the token were good: the rest is read as an admitted connection's.
                admitted = true;
                seen.push_back("auth " + command.playerId + " " + command.token);
                break;
            case ClientCommand::Kind::Publish: {
                const std::string& text = command.text;
                Check(!text.empty() && IsValidUtf8(text));
                Check(text.find_first_of("[]:") == std::string::npos);
                const std::string plain = UnescapeText(text);
                Check(CountCharacters(plain) <= kMaxCharacters && EscapeText(plain) == text);
                const std::string line = MessageLine("0123abcd", "Some Name", text);
                Check(line.find('[', 1) == std::string::npos && line.find(']') == line.size() - 1);
                Check(line.find(':', line.find(':', line.find(':', 3) + 1) + 1) == std::string::npos);
                seen.push_back("publish " + text);
                break;
            }
        }
    };
    for (std::size_t at = 0; at < bytes.size(); at += cut) {
        framer.Feed(bytes.substr(at, cut), onEvent);
        Check(framer.Pending() <= kMaxInside);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t cut = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Check(Read(bytes, cut) == Read(bytes, bytes.size() + 1));
    return 0;
}
