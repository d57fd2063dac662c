#pragma once
// One map asset: its geometry, the world offset of the board, the icon name
// and the map text. The text is kept verbatim; its cells are its characters:
// line feeds split rows (a carriage return before one belongs to the line end,
// so a file saved with CRLF line ends reads the same), every other character
// is one cell.
//
// Maps come from files, so everything that reads one goes through
// ParseMapAsset (or ParseMapText for a bare text), which refuses a map larger
// than the limits below before anything is sized from it: the board makes a
// cell per character and the search a grid of Width x Height.
#include <optional>
#include <string>
#include <string_view>

namespace Tessil::Modules::Maps {

// Invalid bytes decode to U+FFFD, so a damaged text still has one cell per character.
std::u16string DecodeUtf8(std::string_view text);

// The largest map: characters in one line, rows, and cells (characters that are
// not line feeds) in the whole text.
inline constexpr int kMaxMapWidth = 64;
inline constexpr int kMaxMapHeight = 64;
inline constexpr int kMaxMapCells = 1024;
// An asset file is its header and its text; anything longer is refused unread.
inline constexpr size_t kMaxMapFileBytes = 64 * 1024;
// Map files are read up to this size, past the parser's limit, so that a file somewhat too large
// is refused with the parser's message; a larger one is not read at all.
inline constexpr size_t kMaxMapReadBytes = 256 * 1024;

struct Vector2 {
    float x = 0;
    float y = 0;
};

class Map {
public:
    enum class Types { Squares = 0, Hexagons = 1 };

    Map() = default;
    Map(std::string name, Types type, Vector2 offset, std::string icon, std::string data)
        : name_(std::move(name)), type_(type), offset_(offset), icon_(std::move(icon)), data_(std::move(data)),
          chars_(DecodeUtf8(data_)) {}

    // The asset name (file name without folder or extension); it names the map between online players.
    const std::string& Name() const { return name_; }
    Types Type() const { return type_; }
    bool OfTypeSquares() const { return type_ == Types::Squares; }
    Vector2 Offset() const { return offset_; }
    const std::string& Icon() const { return icon_; }
    const std::string& Data() const { return data_; }
    // The text as characters (UTF-16 code units): one character, one cell; a
    // carriage return before a line feed is dropped.
    const std::u16string& Chars() const { return chars_; }

    // Number of rows: pieces between line feeds, a trailing line feed adding one empty row.
    int Height() const;
    // Length of the first line. Needs a line feed before the last character (two rows at least).
    int Width() const;

private:
    std::string name_;
    Types type_ = Types::Squares;
    Vector2 offset_;
    std::string icon_;
    std::string data_;
    std::u16string chars_;
};


const char* ToString(Map::Types type);

struct MapParseResult {
    std::optional<Map> map;
    std::string error;  // set when map is empty
};

// The asset file: header lines "type: Squares|Hexagons", "offset: X Y" (finite
// numbers), "icon: NAME", then a line "data:"; everything after that line's line
// feed is the map text, byte for byte. A plain function of the bytes, so it can
// be fed anything.
MapParseResult ParseMapAsset(std::string_view name, std::string_view fileText);

// A bare map text with the rest of the asset given: at least two rows, a first
// line that is not empty, and within the limits above.
MapParseResult ParseMapText(std::string_view name, Map::Types type, Vector2 offset, std::string_view icon,
                            std::string_view text);

}  // namespace Tessil::Modules::Maps

namespace Tessil {
namespace Maps = Modules::Maps;
}
