#pragma once
// Text from outside the program (file names, file contents, what a player
// typed) made fit for places that accept only well-formed UTF-8, above all
// nlohmann::json, whose dump throws on the first bad byte.
//
// Every damaged byte (as DecodeUtf8At defines it) becomes U+FFFD, and so
// does an encoded surrogate (ED A0 80 .. ED BF BF), which DecodeUtf8At lets
// through but JSON and UTF-8 proper do not. Well-formed text comes back
// unchanged, so calling this twice changes nothing more.
#include <string>
#include <string_view>

#include "rules/Utf8.h"

namespace engine {

inline bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const rules::Utf8CodePoint cp = rules::DecodeUtf8At(text, at);
        if (!cp.valid || (cp.codePoint >= 0xD800 && cp.codePoint <= 0xDFFF)) return false;
        at += cp.length;
    }
    return true;
}

inline std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);  // the usual case: no copy by code point
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size();) {
        const rules::Utf8CodePoint cp = rules::DecodeUtf8At(text, at);
        const bool surrogate = cp.codePoint >= 0xD800 && cp.codePoint <= 0xDFFF;
        if (cp.valid && !surrogate) out.append(text.substr(at, cp.length));
        else rules::AppendUtf8(out, 0xFFFD);
        at += cp.length;
    }
    return out;
}

}  // namespace engine
