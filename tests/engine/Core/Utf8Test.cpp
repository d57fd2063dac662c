/*
 * Checks the UTF-8 decoder against a table of sound and damaged sequences, then at an offset
 * inside a shortened view, and last against the encoder in a round trip. Damaged input must give
 * U+FFFD with length 1 and valid false, so a caller that steps by length moves on to the next
 * byte.
 */
#include "rules/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rules::DecodeUtf8At;

struct DecodeCase {
    const char* name;
    std::string bytes;  // decoded from its first byte
    char32_t codePoint;
    size_t length;
    bool valid;
};

TEST(Utf8, DecodesOneCodePointAndReadsADamagedByteAsAReplacementMark) {
    // The NUL row needs the counted constructor, since a plain literal would end at the zero and
    // give an empty string. "\xBD" "A" is split because A is a hex digit and would join the
    // escape.
    const DecodeCase cases[] = {
        {"ASCII", "A", U'A', 1, true},
        {"NUL byte", std::string(1, '\0'), 0, 1, true},
        {"two bytes", "\xC3\xA9", 0xE9, 2, true},
        {"three bytes", "\xE4\xBD\xA0", 0x4F60, 3, true},
        {"four bytes", "\xF0\x9F\xA6\xA0", 0x1F9A0, 4, true},
        {"largest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"only what the lead byte claims", "\xC3\xA9\xC3\xA9", 0xE9, 2, true},
        {"surrogate passes as its value", "\xED\xA0\x80", 0xD800, 3, true},
        {"stray continuation byte", "\x80", 0xFFFD, 1, false},
        {"truncated two bytes", "\xC3", 0xFFFD, 1, false},
        {"truncated four bytes", "\xF0\x9F\xA6", 0xFFFD, 1, false},
        {"broken by ASCII", "\xE4\xBD" "A", 0xFFFD, 1, false},
        {"broken by a new lead", "\xE4\xC3\xA9", 0xFFFD, 1, false},
        {"overlong NUL", "\xC0\x80", 0xFFFD, 1, false},
        {"overlong slash", "\xE0\x80\xAF", 0xFFFD, 1, false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", 0xFFFD, 1, false},
        {"byte FF", "\xFF", 0xFFFD, 1, false},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const rules::Utf8CodePoint got = DecodeUtf8At(c.bytes, 0);
        EXPECT_EQ(static_cast<uint32_t>(got.codePoint), static_cast<uint32_t>(c.codePoint));
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.valid, c.valid);
    }
}

TEST(Utf8, DecodingAtAnOffsetStopsAtTheEndOfTheText) {
    // The sequence is whole in the buffer but cut by the view: the decoder must not read past it.
    const std::string buffer = "a\xE4\xBD\xA0";
    // The view holds a, E4, BD; E4 at offset 1 claims three bytes and only two remain.
    EXPECT_FALSE(DecodeUtf8At(std::string_view(buffer).substr(0, 3), 1).valid);
    EXPECT_EQ(DecodeUtf8At(buffer, 1).codePoint, 0x4F60u);
}

TEST(Utf8, EncodingThenDecodingGivesTheCodePointBack) {
    // These values sit on the edges of the encoded lengths: 7F takes one byte and 80 two, 7FF two
    // and 800 three, FFFF three and 10000 four.
    for (char32_t cp : {U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
        std::string bytes;
        rules::AppendUtf8(bytes, cp);
        const rules::Utf8CodePoint got = DecodeUtf8At(bytes, 0);
        EXPECT_TRUE(got.valid) << static_cast<uint32_t>(cp);
        EXPECT_EQ(got.codePoint, cp);
        EXPECT_EQ(got.length, bytes.size());
    }
}

}  // namespace
