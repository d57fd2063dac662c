/*
 * Changes the case of UTF-8 text one code point at a time. MapCase decodes the text, passes each
 * valid code point through a character mapping and encodes the result again; the string overloads
 * and Capitalize differ only in the mapping and flag they hand it. The character mappings are
 * fixed offsets per alphabet block, with single cases for letters whose partner lies elsewhere.
 */
#include "Utils/TextCase.h"

#include "rules/Utf8.h"

namespace Tessil::Utils {

char32_t ToLower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x178) return 0xFF;                                // Ÿ
    if (c == 0x152) return 0x153;                               // Œ
    if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic А-Я
    if (c >= 0x400 && c <= 0x40F) return c + 80;                // Cyrillic Ѐ-Џ
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek Α-Ϋ
    if (c == 0x386) return 0x3AC;                               // Ά
    if (c >= 0x388 && c <= 0x38A) return c + 37;                // Έ Ή Ί
    if (c == 0x38C) return 0x3CC;                               // Ό
    if (c == 0x38E || c == 0x38F) return c + 63;                // Ύ Ώ
    return c;
}

char32_t ToUpper(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x153) return 0x152;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    // Must come before the range below: 0x3C2 - 32 would give 0x3A2, the gap that ToLower leaves
    // out as well.
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c >= 0x3B1 && c <= 0x3CB) return c - 32;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    return c;
}

namespace {

template <class Map>
std::string MapCase(std::string_view text, Map map, bool capitalize = false) {
    std::string out;
    // Each mapped pair takes equally many bytes in UTF-8 (ASCII one, the others two), so the
    // input's size is enough.
    out.reserve(text.size());
    bool first = true;
    for (size_t i = 0; i < text.size();) {
        const rules::Utf8CodePoint next = rules::DecodeUtf8At(text, i);
        if (next.valid) {
            rules::AppendUtf8(out, capitalize && first ? ToUpper(next.codePoint) : map(next.codePoint));
        } else {
            out += text[i];  // a damaged byte is kept as it is, so odd text survives untouched
        }
        // Cleared by whatever comes first, even a digit or a damaged byte: a letter after it gets
        // no capital.
        first = false;
        i += next.length;
    }
    return out;
}

}  // namespace

std::string ToUpper(std::string_view utf8) {
    return MapCase(utf8, [](char32_t c) { return ToUpper(c); });
}

std::string ToLower(std::string_view utf8) {
    return MapCase(utf8, [](char32_t c) { return ToLower(c); });
}

std::string Capitalize(std::string_view utf8) {
    return MapCase(utf8, [](char32_t c) { return ToLower(c); }, true);
}

}  // namespace Tessil::Utils
