/*
 * Runs a table of texts through ReadBoundedJson and checks the value or the refusal that comes
 * back. An accepted text must equal what nlohmann::json makes of it without bounds, so the depth
 * limit and the NUL check may refuse a document but not alter it.
 */
#include "protocol/BoundedJson.h"

#include <gtest/gtest.h>

namespace protocol {
namespace {

using namespace std::string_literals;

TEST(BoundedJsonTest, RefusesWhatIsNotJsonTooDeepOrHoldsANulWhenAsked) {
    struct Case {
        std::string text;
        int maxDepth;
        NulInText nul;
        std::optional<JsonRefusal> refusal;  // nullopt: read
    };
    // 100000 nested arrays against a limit of 32: the reader has to give up on depth without a
    // stack frame for each level.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case cases[] = {
        {R"({"a":[1,2,{"b":null}]})", 3, NulInText::Refuse, std::nullopt},
        {R"({"a":[1,2,{"b":null}]})", 2, NulInText::Allow, JsonRefusal::TooDeep},
        {"[[]]", 1, NulInText::Allow, std::nullopt},  // the root is at depth 0
        {deep, 32, NulInText::Allow, JsonRefusal::TooDeep},
        {"", 8, NulInText::Allow, JsonRefusal::NotJson},
        {"{\"a\":", 8, NulInText::Allow, JsonRefusal::NotJson},
        {"1e999", 8, NulInText::Allow, JsonRefusal::NotJson},
        {R"({"a":"x\u0000y"})", 8, NulInText::Allow, std::nullopt},
        {R"({"a":"x\u0000y"})", 8, NulInText::Refuse, JsonRefusal::HoldsNul},
        {R"({"a\u0000":1})", 8, NulInText::Refuse, JsonRefusal::HoldsNul},
        {R"([["\u0000"],[[[1]]]])", 2, NulInText::Refuse, JsonRefusal::HoldsNul},  // the NUL is told first
        {R"([[["\u0000"]]])", 1, NulInText::Refuse, JsonRefusal::TooDeep},  // a skipped value is not read
    };
    for (const Case& c : cases) {
        JsonFailure failure;
        const auto value = ReadBoundedJson(c.text, c.maxDepth, c.nul, &failure);
        // Cut to 40 characters, or a failure on the deep row would print 200000 brackets.
        const std::string shown = c.text.substr(0, 40);
        if (!c.refusal) {
            ASSERT_TRUE(value) << shown << ": " << failure.parserMessage;
            EXPECT_EQ(*value, nlohmann::json::parse(c.text)) << shown;
            continue;
        }
        EXPECT_FALSE(value) << shown;
        EXPECT_EQ(failure.refusal, *c.refusal) << shown;
        // Both sides are true for TooDeep and HoldsNul and false for NotJson, so a parser message
        // comes with NotJson alone.
        EXPECT_EQ(failure.parserMessage.empty(), *c.refusal != JsonRefusal::NotJson) << shown;
    }
    EXPECT_FALSE(ReadBoundedJson("nope", 8, NulInText::Allow, nullptr));  // no failure asked for
}

}  // namespace
}  // namespace protocol
