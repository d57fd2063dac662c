#pragma once
// UTF-8 for everyone who walks or builds text: one encoder (AppendUtf8) and one
// decoder (DecodeUtf8At), so text layout, text input, case mapping and map text
// agree on what a damaged byte is.
//
// A damaged byte is one that does not start a well-formed sequence: a stray
// continuation byte, a lead byte whose sequence is cut short or broken, an
// overlong form (C0 80 for NUL would slip a terminator past the caller) or a
// value past U+10FFFF. It decodes as U+FFFD with length 1, so the next call
// resynchronises on the following byte. Callers that must keep such bytes
// (case mapping) copy the byte itself when `valid` is false.
//
// Deliberately not here: surrogate checks. ED A0 80 decodes to U+D800, as it
// always has, and AppendUtf8 writes it back byte for byte, so such text goes
// through case mapping and input unchanged. No normalisation, no graphemes.
#include <cstddef>
#include <string>
#include <string_view>

namespace rules {

inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Utf8CodePoint {
    char32_t codePoint;  // U+FFFD when !valid
    size_t length;       // bytes read: 1 to 4, always 1 when !valid
    bool valid;
};

// The code point that starts at text[at]; `at` must be inside the text.
inline Utf8CodePoint DecodeUtf8At(std::string_view text, size_t at) {
    constexpr Utf8CodePoint kDamaged{0xFFFD, 1, false};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    const size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || text.size() - at < length) return kDamaged;
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return kDamaged;
        cp = (cp << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // by length: below these is overlong
    if (cp < kSmallest[length] || cp > 0x10FFFF) return kDamaged;
    return {cp, length, true};
}

}  // namespace rules
