/*
 * Turns the bytes of a map asset into a Map and measures the map's text. ParseMapAsset reads
 * header lines up to "data:", collecting the geometry, offset and icon, and hands all later bytes
 * unchanged to a Map, which decodes them into UTF-16 units on construction. Width and Height count
 * those units, not bytes. A bad asset gives a result with an error text and no map.
 */
#include "Modules/Maps/Map.h"

#include <algorithm>
#include <charconv>

#include "engine/Core/Utf8.h"

namespace Tessil::Modules::Maps {

// "ab\ncd" has height 2 and "ab\ncd\n" has 3; even an empty text counts as one row.
int Map::Height() const { return static_cast<int>(std::count(chars_.begin(), chars_.end(), u'\n')) + 1; }

int Map::Width() const {
    // The first line feed that is not the text's last character ends the first line.
    for (size_t i = 0; i + 1 < chars_.size(); ++i)
        if (chars_[i] == u'\n') return static_cast<int>(i);
    // Both "abc\n" and a text that starts with an empty row give 0, which ParseMapAsset refuses.
    return 0;
}

std::u16string DecodeUtf8(std::string_view text) {
    std::u16string out;
    // UTF-8 never needs fewer bytes than UTF-16 needs units, so the byte count is enough room.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const engine::Utf8CodePoint next = engine::DecodeUtf8At(text, i);
        i += next.length;
        char32_t cp = next.codePoint;
        if (cp >= 0x10000) {
            // Characters above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, giving
            // 0xD83D and 0xDE00. Such a character counts as two in Width.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

const char* ToString(Map::Types type) { return type == Map::Types::Hexagons ? "Hexagons" : "Squares"; }

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole piece must be consumed, so "1.5x" and an empty string both fail.
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

MapParseResult ParseMapAsset(const std::string& name, std::string_view text) {
    MapParseResult result;
    std::optional<Map::Types> type;
    std::optional<Vector2> offset;
    std::string icon;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            result.error = "line " + std::to_string(lineNo + 1) + ": no \"data:\" line before the end of the file";
            return result;
        }
        // Trimming also drops the carriage return, so header lines may end in CR LF.
        const std::string_view line = Trim(text.substr(pos, end - pos));
        ++lineNo;
        pos = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            result.error = "line " + std::to_string(lineNo) + ": expected \"key: value\"";
            return result;
        }
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (key == "data") {
            // Type and offset must stand above "data:", because the Map is built here; the icon
            // may be missing and stays empty.
            if (!type) { result.error = "missing \"type:\""; return result; }
            if (!offset) { result.error = "missing \"offset:\""; return result; }
            Map map(name, *type, *offset, icon, std::string(text.substr(pos)));
            if (map.Width() <= 0) {
                result.error = "map text needs at least two rows and a non-empty first row";
                return result;
            }
            result.map = std::move(map);
            return result;
        }
        if (key == "type") {
            if (value == "Squares") type = Map::Types::Squares;
            else if (value == "Hexagons") type = Map::Types::Hexagons;
            else { result.error = "line " + std::to_string(lineNo) + ": type must be Squares or Hexagons"; return result; }
        } else if (key == "offset") {
            const size_t split = value.find_first_of(" \t,");
            // For "1.5, -2" split is 3 and second is 5. With one number second is npos, and the
            // test below stops before using it as a position. A third number fails in ParseFloat.
            const size_t second = split == std::string_view::npos ? split : value.find_first_not_of(" \t,", split);
            Vector2 v;
            if (second == std::string_view::npos || !ParseFloat(value.substr(0, split), v.x) ||
                !ParseFloat(value.substr(second), v.y)) {
                result.error = "line " + std::to_string(lineNo) + ": offset must be two numbers";
                return result;
            }
            offset = v;
        } else if (key == "icon") {
            icon = std::string(value);
        } else {
            result.error = "line " + std::to_string(lineNo) + ": unknown key \"" + std::string(key) + "\"";
            return result;
        }
    }
    // Reached when the text is empty or its last header line ends in a line feed.
    result.error = "no \"data:\" line";
    return result;
}

}  // namespace Tessil::Modules::Maps
