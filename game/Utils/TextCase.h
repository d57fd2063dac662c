#pragma once
// Upper and lower case of UTF-8 text for the scripts our languages are
// written in: ASCII, Latin-1 (plus ÿ/Ÿ and Œ/œ), Greek and Cyrillic.
// Everything else (Chinese, Japanese, digits, malformed bytes) passes
// through unchanged.
//
// Not here: locale rules (Turkish dotted i), letters that change length
// (German ß stays ß), title case, normalisation.
#include <string>
#include <string_view>

namespace Tessil::Utils {

char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);

std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);
// Lower case with the first character in upper case.
std::string Capitalize(std::string_view utf8);

}  // namespace Tessil::Utils
