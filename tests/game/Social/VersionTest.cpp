// Dotted versions: parts compare as numbers, unwritten parts are 0, and
// anything but two to four plain numbers is no version.
#include <gtest/gtest.h>

#include "Utils/Version.h"

namespace Tessil::Utils {
namespace {

TEST(Version, PartsCompareAsNumbersAndMissingPartsAreZero) {
    const struct {
        const char* a;
        const char* b;
        int order;  // sign of a - b
    } cases[] = {
        {"1.2", "1.2", 0},     {"1.2", "1.2.0", 0}, {"1.2.0.0", "1.2", 0}, {"1.10", "1.9", 1},
        {"1.2", "1.2.1", -1},  {"2.0", "1.99", 1},  {"0.9.9.9", "1.0", -1}, {"1.0.0.1", "1.0", 1},
        {"01.2", "1.2", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const auto a = ParseVersion(c.a), b = ParseVersion(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a < *b, c.order < 0);
        EXPECT_EQ(*a == *b, c.order == 0);
        EXPECT_EQ(*a > *b, c.order > 0);
    }
}

TEST(Version, OnlyTwoToFourPlainNumbersAreAVersion) {
    for (const char* text : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.2a", "-1.2", "+1.2", " 1.2", "1.2 ", "v1.2",
                             "1.1234567890"})
        EXPECT_FALSE(ParseVersion(text)) << text;
    EXPECT_TRUE(ParseVersion("1.2.3.4"));
    EXPECT_TRUE(ParseVersion("999999999.0"));
}

}  // namespace
}  // namespace Tessil::Utils
