#pragma once
// Reads the chat server's bracket commands out of the chunks a TCP
// connection delivers: "[TYPE]" or "[TYPE:ARGUMENTS]", back to back, with or
// without white space between them.
//
// Within a chunk the rules are those of the chat's protocol, order included:
// while the text starts with "[", the first bare command anywhere in it is
// taken before any command with arguments, so a bare command that follows
// others in the same chunk is handled first.
//
// Across chunks: TCP cuts the stream wherever it likes, so a command that is
// still open at the end of a chunk (a "[" with no "]" after it) is kept and
// read with the next chunk, up to kMaxTail bytes; beyond that it is dropped
// and the parser says so. Text before it that cannot be a command is dropped,
// as within a chunk. A chunk that is exactly one short bare command ("[4]")
// is read too.
//
// Bytes are kept as they came: a character split between chunks is whole
// again once the tail is joined; making the fields valid UTF-8 is the
// caller's business.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tessil::Modules::Chat {

struct Command {
    int type = 0;
    std::optional<std::string> rawArgs;  // none: the bare form
};

class ChatParser {
public:
    // An open command longer than this is not one the server sends.
    static constexpr std::size_t kMaxTail = 16 * 1024;

    struct Result {
        bool ok = true;            // false: a command's type is not a number; the connection should end
        bool droppedTail = false;  // an open command outgrew kMaxTail and was thrown away
    };

    // Hands each command of the chunk (joined to the kept tail) to handle, in the order of the
    // rules. On a bad type it stops there: commands handled before it stay handled.
    Result Feed(std::string_view chunk, const std::function<void(const Command&)>& handle);
    // Forgets the kept tail (a new connection starts clean).
    void Reset() { tail_.clear(); }
    const std::string& Tail() const { return tail_; }

private:
    std::string tail_;
};

// White space off both ends, as the protocol trims its texts.
std::string_view Trim(std::string_view text);

}  // namespace Tessil::Modules::Chat
