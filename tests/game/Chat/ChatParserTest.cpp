// The chat's reading of received chunks: the order the rules give within a
// chunk, commands joined across chunks, and what is dropped.
#include "Modules/Chat/ChatParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tessil::Modules::Chat {
namespace {

// A command as text, "type" or "type:args", to compare lists at a glance.
std::string Show(const Command& c) { return std::to_string(c.type) + (c.rawArgs ? ":" + *c.rawArgs : ""); }

struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> commands;
    std::string tail;  // what waits for the next chunk
};

TEST(ChatParserTest, ReadsChunksAsTheRulesSay) {
    const std::vector<Case> cases = {
        {"one with arguments", {"[1:42]"}, {"1:42"}, ""},
        {"white space around and between", {"  [1:3]\n [5:hi there]  "}, {"1:3", "5:hi there"}, ""},
        {"a bare command anywhere goes first", {"[1:42][0]"}, {"0", "1:42"}, ""},
        {"bare ones first, each time from the start", {"[2:a:b:c][4][1:2][0]"}, {"4", "0", "2:a:b:c", "1:2"}, ""},
        {"arguments run to the first closing bracket", {"[5:a:b]c]"}, {"5:a:b"}, ""},
        {"a lone short bare command", {"[4]"}, {"4"}, ""},
        {"a chunk not starting with a bracket is dropped", {"hello [1:5]"}, {}, ""},
        {"empty and blank chunks", {"", "   \r\n"}, {}, ""},
        {"a stray closing bracket stops nothing before it", {"[1:5]]"}, {"1:5"}, ""},
        {"types past the known ones still read", {"[9][12:x]"}, {"9", "12:x"}, ""},
        {"an empty type is no command", {"[][:x]"}, {}, ""},
        {"arguments do not run across a line end", {"[5:a\nb]"}, {}, ""},
        // Commands split by the network are joined with the next chunk.
        {"split inside the arguments", {"[2:id:Bob:hel", "lo]"}, {"2:id:Bob:hello"}, ""},
        {"split keeps the spaces at the cut", {"[2:id:Bob:two ", " words]"}, {"2:id:Bob:two  words"}, ""},
        {"split at every byte", {"[", "1", ":", "7", "]"}, {"1:7"}, ""},
        {"split after complete ones", {"[1:5][2:id:B", "ob:x][0]"}, {"1:5", "0", "2:id:Bob:x"}, ""},
        {"a bare command split in two", {"[1:5][0", "]"}, {"1:5", "0"}, ""},
        {"split inside a UTF-8 character", {"[5:\xe3\x81", "\x82]"}, {"5:\xe3\x81\x82"}, ""},
        {"still open at the end waits", {"[2:id:Bob:hel"}, {}, "[2:id:Bob:hel"},
        {"junk before an open command is dropped", {"[x y][3:a"}, {}, "[3:a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatParser parser;
        std::vector<std::string> seen;
        for (const std::string& chunk : c.chunks) {
            const ChatParser::Result result = parser.Feed(chunk, [&](const Command& command) { seen.push_back(Show(command)); });
            EXPECT_TRUE(result.ok);
            EXPECT_FALSE(result.droppedTail);
        }
        EXPECT_EQ(seen, c.commands);
        EXPECT_EQ(parser.Tail(), c.tail);
    }
}

TEST(ChatParserTest, ATypeThatIsNotANumberEndsTheReadingAfterWhatCameBefore) {
    for (const char* chunk : {"[1:5][abc]", "[1:5][x:1]", "[1:5][99999999999]"}) {
        SCOPED_TRACE(chunk);
        ChatParser parser;
        std::vector<std::string> seen;
        const ChatParser::Result result = parser.Feed(chunk, [&](const Command& c) { seen.push_back(Show(c)); });
        EXPECT_FALSE(result.ok);
        // A bare bad type is found before the command with arguments, so nothing is handled then.
        EXPECT_EQ(seen.empty(), std::string(chunk) != "[1:5][x:1]");
    }
}

TEST(ChatParserTest, AnOpenCommandIsKeptOnlyUpToItsBound) {
    ChatParser parser;
    std::string open = "[2:id:Bob:" + std::string(ChatParser::kMaxTail, 'a');
    int handled = 0;
    ChatParser::Result result = parser.Feed(open, [&](const Command&) { ++handled; });
    EXPECT_TRUE(result.droppedTail);
    EXPECT_EQ(parser.Tail(), "");
    // What follows the dropped part reads as a fresh start.
    result = parser.Feed("aaa][1:3]", [&](const Command&) { ++handled; });
    EXPECT_FALSE(result.droppedTail);
    EXPECT_EQ(handled, 0) << "the rest of a dropped command does not start with a bracket";
    parser.Feed("[1:3]", [&](const Command&) { ++handled; });
    EXPECT_EQ(handled, 1);

    // Growing across chunks counts too.
    ChatParser growing;
    growing.Feed("[2:id:Bob:", {});
    bool dropped = false;
    for (std::size_t sent = 0; sent <= ChatParser::kMaxTail; sent += 1000)
        dropped = growing.Feed(std::string(1000, 'b'), {}).droppedTail || dropped;
    EXPECT_TRUE(dropped);
    EXPECT_EQ(growing.Tail(), "");
}

}  // namespace
}  // namespace Tessil::Modules::Chat
