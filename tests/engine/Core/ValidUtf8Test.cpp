/*
 * Checks that text is repaired into something the JSON library accepts, with sound text left byte
 * for byte as it was. Each case is also used to test the validity check and a second repair.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Core/ValidUtf8.h"

namespace {

TEST(ValidUtf8, ReplacesWhatJsonRefusesAndKeepsTheRest) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* what;
        std::string in, out;
    };
    // Most damage costs one mark per bad byte, so the four bytes past the last code point give
    // four marks. An encoded surrogate is replaced as a whole: three bytes, one mark.
    const std::vector<Case> cases = {
        {"Ascii", "Mini 05_Arena", "Mini 05_Arena"},
        {"EveryLength", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"NulIsText", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Latin1Byte", "caf\xE9", "caf" + r},
        {"StrayContinuation", "\x80x", r + "x"},
        {"CutShortAtTheEnd", "ab\xE4\xB8", "ab" + r + r},
        {"OverlongNul", "\xC0\x80", r + r},
        {"PastTheLastCodePoint", "\xF4\x90\x80\x80", r + r + r + r},
        {"Surrogate", "a\xED\xA0\x80z", "a" + r + "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = engine::ValidUtf8(c.in);
        EXPECT_EQ(out, c.out);
        // A case whose two strings are equal is one that was valid to begin with, so the table
        // needs no separate flag.
        EXPECT_EQ(engine::IsValidUtf8(c.in), c.in == c.out);
        // Repairing twice must change nothing, since the mark is itself valid text.
        EXPECT_EQ(engine::ValidUtf8(out), out);
        // The point of it all: such text can be dumped (nlohmann throws on invalid UTF-8).
        EXPECT_NO_THROW(nlohmann::json(out).dump());
    }
}

}  // namespace
