/*
 * Checks the chat wire format from both ends: escaping of message text, parsing of what stands
 * between a line's brackets, and the functions that build whole lines. A built line is compared
 * with its exact wire form, and the message and authenticate lines are then parsed again. Text has
 * to be escaped before it goes into a line and unescaped after the split, since a raw colon or
 * bracket would be taken for structure.
 */
#include "protocol/ChatLines.h"

#include <gtest/gtest.h>

namespace protocol::chat {
namespace {

TEST(ChatLinesTest, EscapingHidesTheWireCharactersAndUnescapingRestoresThem) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a[b]:c", "a&#93b&#91&#58c"},  // the bracket codes are swapped against HTML's
        {"[[::]]", "&#93&#93&#58&#58&#91&#91"},
        {"\xd0\x9f\xd1\x80\xd0\xb8:", "\xd0\x9f\xd1\x80\xd0\xb8&#58"},
    };
    // Each row is used in both directions. The last one shows that multi-byte UTF-8 passes through
    // untouched while the ASCII colon after it becomes a code.
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeText(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(UnescapeText(c.escaped), c.plain) << c.escaped;
    }
    // A code a client typed itself comes back as the character: the wire cannot tell them apart.
    EXPECT_EQ(UnescapeText("&#58&#93"), ":[");
}

TEST(ChatLinesTest, CommandsParseOnlyWithADecimalType) {
    struct Case {
        const char* inside;
        int type;  // -1: refused
        // Tells "0" from "5:": both give empty arguments, but only the second has the colon.
        bool hasArguments;
        const char* arguments;
    };
    const Case cases[] = {
        {"0", 0, false, ""},
        {"2:id:name:text", 2, true, "id:name:text"},
        {"5:", 5, true, ""},
        {"", -1, false, ""},
        {":x", -1, false, ""},
        {"a:1", -1, false, ""},
        {"12345:x", -1, false, ""},  // longer than any type there is
    };
    for (const Case& c : cases) {
        const auto command = ParseCommand(c.inside);
        if (c.type < 0) {
            EXPECT_FALSE(command) << c.inside;
            continue;
        }
        ASSERT_TRUE(command) << c.inside;
        EXPECT_EQ(command->type, c.type) << c.inside;
        EXPECT_EQ(command->hasArguments, c.hasArguments) << c.inside;
        EXPECT_EQ(command->arguments, c.arguments) << c.inside;
    }
}

TEST(ChatLinesTest, LinesBothSidesWriteReadBackThroughTheParsers) {
    EXPECT_EQ(GreetingsLine(), "[0]");
    EXPECT_EQ(MuteWarningLine(), "[4]");
    EXPECT_EQ(OnlineAmountLine(17), "[1:17]");
    // The time goes in as milliseconds and is written as seconds with three decimals:
    // 1700000000123 becomes 1700000000.123.
    EXPECT_EQ(OldMessageLine("p1", "Bob", "hi", 1700000000123), "[3:p1:Bob:hi:1700000000.123]");
    // A name loses what would break the line; the text is already escaped.
    const std::string message = MessageLine("p1", "B:o[b]", EscapeText("a:b"));
    EXPECT_EQ(message, "[2:p1:Bob:a&#58b]");
    // ParseCommand takes the inside of a line, so the first and last characters, the brackets, are
    // cut off here.
    const std::string messageInside = message.substr(1, message.size() - 2);
    const auto fields = SplitMessage(ParseCommand(messageInside)->arguments);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->playerId, "p1");
    EXPECT_EQ(fields->displayName, "Bob");
    EXPECT_EQ(UnescapeText(fields->text), "a:b");

    const std::string authenticate = AuthenticateLine("p1", "to.ken");
    EXPECT_EQ(authenticate, "[6:p1:to.ken]");
    const std::string authenticateInside = authenticate.substr(1, authenticate.size() - 2);
    const auto command = ParseCommand(authenticateInside);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->type, static_cast<int>(CommandType::Authenticate));
    const auto credentials = SplitCredentials(command->arguments);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->playerId, "p1");
    EXPECT_EQ(credentials->token, "to.ken");
    // Both halves must be present: nothing at all, an empty id, an empty token and a missing colon
    // are each refused.
    for (const char* broken : {"", ":token", "p1:", "p1"}) EXPECT_FALSE(SplitCredentials(broken)) << broken;
}

}  // namespace
}  // namespace protocol::chat
