/*
 * Turns the bytes of a map file into a checked map, or into an error message saying what is wrong
 * with them. ParseMapAsset reads the header line by line and, at the data line, hands the
 * remaining bytes to ParseMapText. That builds the map, whose constructor decodes the text into
 * UTF-16 cells, and measures those cells against the limits before returning it.
 */
#include "rules/Maps/Map.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "rules/Utf8.h"

namespace Tessil::Modules::Maps {

int Map::Height() const { return static_cast<int>(std::count(chars_.begin(), chars_.end(), u'\n')) + 1; }

int Map::Width() const {
    // The first line feed that is not the text's last character ends the first line.
    for (size_t i = 0; i + 1 < chars_.size(); ++i)
        if (chars_[i] == u'\n') return static_cast<int>(i);
    return 0;
}

std::u16string DecodeUtf8(std::string_view text) {
    std::u16string out;
    // Enough for any input: a code point never takes more UTF-16 units than it had UTF-8 bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const rules::Utf8CodePoint next = rules::DecodeUtf8At(text, i);
        i += next.length;
        char32_t cp = next.codePoint;
        // Position i is already past the carriage return here, so the next round reads the line
        // feed. A carriage return anywhere else stays and counts as a cell.
        if (cp == U'\r' && i < text.size() && text[i] == '\n') continue;  // CRLF ends a line like LF
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // A surrogate pair makes two cells: U+1F600 leaves 0xF600, which becomes D83D and
            // DE00.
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

// A finite number: "nan" and "inf" would place the board nowhere on the screen.
bool ParseFloat(std::string_view s, float& out) {
    s = Trim(s);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end pointer must reach the end of the text, or "1.5x" would pass as 1.5.
    return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

MapParseResult Fail(std::string message) {
    MapParseResult result;
    result.error = std::move(message);
    return result;
}

std::string LineError(int lineNo, std::string_view message) {
    return "line " + std::to_string(lineNo) + ": " + std::string(message);
}

}  // namespace

MapParseResult ParseMapText(std::string_view name, Map::Types type, Vector2 offset, std::string_view icon,
                            std::string_view text) {
    // Every character takes at least one byte, so a longer text is too large before it is decoded.
    constexpr size_t kMaxTextBytes = 4 * static_cast<size_t>(kMaxMapCells) + 2 * static_cast<size_t>(kMaxMapHeight);
    // The bound is 4224 bytes: four for each of 1024 cells, and two for a CRLF on each of 64 rows.
    if (text.size() > kMaxTextBytes)
        return Fail("the map text has more than " + std::to_string(kMaxTextBytes) + " bytes");
    Map map(std::string(name), type, offset, std::string(icon), std::string(text));
    // Rows start at 1 because line feeds only separate them, which matches Height().
    size_t rows = 1, cells = 0, line = 0, widest = 0;
    for (char16_t c : map.Chars()) {
        if (c == u'\n') {
            ++rows;
            line = 0;
            continue;
        }
        ++cells;
        widest = std::max(widest, ++line);
    }
    // Every line is measured, since Width() looks at the first alone and a later one may be
    // longer.
    if (widest > static_cast<size_t>(kMaxMapWidth))
        return Fail("a line of the map text has " + std::to_string(widest) + " cells; at most " +
                    std::to_string(kMaxMapWidth) + " are allowed");
    if (rows > static_cast<size_t>(kMaxMapHeight))
        return Fail("the map text has " + std::to_string(rows) + " rows; at most " + std::to_string(kMaxMapHeight) +
                    " are allowed");
    // A separate limit is needed because 64 full rows of 64 would make 4096 cells.
    if (cells > static_cast<size_t>(kMaxMapCells))
        return Fail("the map text has " + std::to_string(cells) + " cells; at most " + std::to_string(kMaxMapCells) +
                    " are allowed");
    if (map.Width() <= 0) return Fail("map text needs at least two rows and a non-empty first row");
    MapParseResult result;
    result.map = std::move(map);
    return result;
}

MapParseResult ParseMapAsset(std::string_view name, std::string_view text) {
    if (text.size() > kMaxMapFileBytes)
        return Fail("the file has more than " + std::to_string(kMaxMapFileBytes) + " bytes");
    std::optional<Map::Types> type;
    std::optional<Vector2> offset;
    std::string_view icon;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        // Each header line, "data:" included, must end in a line feed. The count has not yet moved
        // on to this line, hence the + 1.
        if (end == std::string_view::npos)
            return Fail(LineError(lineNo + 1, "no \"data:\" line before the end of the file"));
        const std::string_view line = Trim(text.substr(pos, end - pos));
        ++lineNo;
        pos = end + 1;
        if (line.empty() || line.front() == '#') continue;
        // Only the first colon splits the line, so a value may contain more of them.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return Fail(LineError(lineNo, "expected \"key: value\""));
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (key == "data") {
            // Type and offset must stand above the data line, in either order; the icon may be
            // left out and is then empty.
            if (!type) return Fail("missing \"type:\"");
            if (!offset) return Fail("missing \"offset:\"");
            return ParseMapText(name, *type, *offset, icon, text.substr(pos));
        }
        if (key == "type") {
            if (value == "Squares") type = Map::Types::Squares;
            else if (value == "Hexagons") type = Map::Types::Hexagons;
            else return Fail(LineError(lineNo, "type must be Squares or Hexagons"));
        } else if (key == "offset") {
            // For "1.5, -2" split is 3 and second is 5, giving 1.5 and -2. A third number stays in
            // the second part and makes ParseFloat refuse it.
            const size_t split = value.find_first_of(" \t,");
            const size_t second = split == std::string_view::npos ? split : value.find_first_not_of(" \t,", split);
            Vector2 v;
            if (second == std::string_view::npos || !ParseFloat(value.substr(0, split), v.x) ||
                !ParseFloat(value.substr(second), v.y))
                return Fail(LineError(lineNo, "offset must be two finite numbers"));
            offset = v;
        } else if (key == "icon") {
            icon = value;
        } else {
            return Fail(LineError(lineNo, "unknown key \"" + std::string(key) + "\""));
        }
    }
    // Reached when the text is empty, or when its last line feed ends a header line and no data
    // line came before.
    return Fail("no \"data:\" line");
}

}  // namespace Tessil::Modules::Maps
