// What a rename sends, what the name field lets through, and the default
// names: the client must never send a name the back-end's rules refuse.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/Storage/ReadFile.h"
#include "Modules/Social/DisplayName.h"
#include "Utils/Random.h"

namespace Tessil::Modules::Social {
namespace {

// AdmissibleName strips white space from both ends, keeps the leading run of admissible characters
// up to sixteen, then strips the end again. "  Bob!!  " becomes "Bob!!" and stops at the first
// "!", leaving "Bob". A bad first character therefore leaves nothing, however good the rest is.
TEST(DisplayName, ARenameSendsTheTrimmedAdmissiblePrefixOfAtMostSixteen) {
    const struct {
        const char* requested;
        const char* sent;
    } cases[] = {
        {"  Bob!!  ", "Bob"},
        {"Bob", "Bob"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},      // 20 admissible characters: the first 16
        {"Dr (Who) | x-1", "Dr (Who) | x-1"},
        {"Abcdefghijklmno pq", "Abcdefghijklmno"},         // the cut ends on a space, which goes too
        {"\tTabbed\n", "Tabbed"},
        {"Bob\tSmith", "Bob"},                             // a tab inside is no space of a name
        {"\xD0\x91ob", ""},                                // starts with a Cyrillic letter
        {"Bo\xD0\xB1", "Bo"},
        {"!Bob", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        const std::string sent = AdmissibleName(c.requested);
        EXPECT_EQ(sent, c.sent);
        // An empty result is itself no valid name, so only non-empty results are held against the
        // rules.
        if (!sent.empty()) {
            EXPECT_TRUE(IsValidDisplayName(sent)) << "the server would refuse it";
        }
    }
}

// The pair of sixteen and seventeen letters pins the upper limit, and "a" and the empty name pin
// the lower one. Spaces are valid only between other characters.
TEST(DisplayName, TheClientsRulesAreTheServersRules) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Player9075", true}, {"a", true},     {"ABCDEFGHIJKLMNOP", true}, {"ABCDEFGHIJKLMNOPQ", false},
        {"", false},          {" Bob", false}, {"Bob ", false},            {"Bo b", true},
        {"Bob_1", false},     {"Bob.", false}, {"(|-)", true},             {"\xC3\xA9t\xC3\xA9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidDisplayName(c.name), c.valid) << c.name;
}

// The field is stricter than the name rules: it drops "(", "|" and ")", which a valid name may
// hold.
TEST(DisplayName, TheNameFieldKeepsAsciiLettersDigitsHyphensAndSpaces) {
    std::string kept;
    for (char32_t c : std::u32string(U"a_b c-1!\u0411(|)\u00e9Z9"))
        if (IsTypedNameCharacter(c)) kept += static_cast<char>(c);
    EXPECT_EQ(kept, "ab c-1Z9");
}

TEST(DisplayName, DefaultNamesAreAStemAndANumberFrom1000To9998) {
    const std::vector<std::string> stems = SplitNameStems("Microbe\nSpore");
    ASSERT_EQ(stems, (std::vector<std::string>{"Microbe", "Spore"}));
    Utils::Random random(7);
    std::set<std::string> seenStems;
    for (int i = 0; i < 500; ++i) {
        const std::string name = GenerateDefaultName(stems, random);
        // Numbers from 1000 to 9998 have four digits, so the last four characters are the number
        // and everything before them is the stem.
        const std::string stem = name.substr(0, name.size() - 4);
        const int number = std::stoi(name.substr(name.size() - 4));
        ASSERT_TRUE(stem == "Microbe" || stem == "Spore") << name;
        ASSERT_GE(number, 1000);
        ASSERT_LE(number, 9998);
        seenStems.insert(stem);
    }
    EXPECT_EQ(seenStems.size(), 2u);
    // Without stems the result is empty, not a bare number.
    EXPECT_EQ(GenerateDefaultName({}, random), "");
}

// Four digits leave twelve characters for a stem: 12 + 4 = 16, while a stem of thirteen would make
// 17 and fail.
TEST(DisplayName, EveryShippedStemWithFourDigitsIsAValidName) {
    const auto text = engine::ReadWholeFile(std::string(BACTERIA_ASSETS_DIR) + "/Social/Prenames.txt");
    ASSERT_TRUE(text);
    const std::vector<std::string> stems = SplitNameStems(*text);
    ASSERT_GT(stems.size(), 10u);
    for (const std::string& stem : stems) {
        // An empty stem would leave just "9998" to be judged as a name, so it gets a check of its
        // own.
        EXPECT_FALSE(stem.empty()) << "a blank line or a line feed at the end";
        EXPECT_TRUE(IsValidDisplayName(stem + "9998")) << stem;
    }
}

}  // namespace
}  // namespace Tessil::Modules::Social
