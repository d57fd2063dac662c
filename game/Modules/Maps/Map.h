#pragma once
// One map asset: its geometry, the world offset of the board, the icon name
// and the map text. The text is kept verbatim: line feeds split rows, every
// other character (a carriage return included) is one cell.
#include <optional>
#include <string>
#include <string_view>

namespace Tessil::Modules::Maps {

// Invalid bytes decode to U+FFFD, so a damaged text still has one cell per character.
std::u16string DecodeUtf8(std::string_view text);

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
    // The text as characters (UTF-16 code units): one character, one cell.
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

// The asset file: header lines "type: Squares|Hexagons", "offset: X Y", "icon: NAME",
// then a line "data:"; everything after that line's line feed is the map text, byte for byte.
struct MapParseResult {
    std::optional<Map> map;
    std::string error;  // set when map is empty
};
MapParseResult ParseMapAsset(const std::string& name, std::string_view fileText);

}  // namespace Tessil::Modules::Maps

namespace Tessil {
namespace Maps = Modules::Maps;
}
