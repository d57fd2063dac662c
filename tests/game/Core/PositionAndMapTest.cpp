#include <gtest/gtest.h>

#include <unordered_map>

#include "Modules/Board/Cells/Position.h"
#include "Modules/Maps/Map.h"

namespace Tessil::Testing {
namespace {

using Modules::Board::Cells::Position;
using Maps::Map;

TEST(PositionTest, EqualHashesStayDistinctKeys) {
    EXPECT_EQ(Position(1, 2).HashCode(), Position(2, 1).HashCode());
    std::unordered_map<Position, int> m{{{1, 2}, 1}, {{2, 1}, 2}};
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at({2, 1}), 2);
}

TEST(PositionTest, DistanceBoundsAndText) {
    EXPECT_EQ(Position(0, 0).Distance({2, -1}), 2);
    EXPECT_EQ(Position(0, 0).Distance({3, 3}), 3);
    EXPECT_TRUE(Position(0, 0).IsOutOfBounds(0, 0));
    EXPECT_FALSE(Position(2, 1).IsOutOfBounds(3, 2));
    EXPECT_TRUE(Position(2, 2).IsOutOfBounds(3, 2));
    EXPECT_EQ(Position(3, 4).ToString(), "3,4");
    EXPECT_EQ((Position(-1, 5) - Position(2, 2)), Position(-3, 3));
}

struct SizeCase {
    const char* text;
    int width, height;
};

TEST(MapTest, SizesFollowTheFirstLineAndTheLineFeeds) {
    const SizeCase cases[] = {
        {"12\n--", 2, 2},
        {"12\n--\n", 2, 3},        // a trailing line feed adds an empty row
        {"1-2\r\n---", 4, 2},      // a carriage return is a cell
        {"1\n\n---", 1, 3},        // an empty line is a row without cells
        {"1\xc3\xa9\n--", 2, 2},   // one character, one cell, whatever its bytes
    };
    for (const SizeCase& c : cases) {
        const Map map("m", Map::Types::Squares, {}, "", c.text);
        EXPECT_EQ(map.Width(), c.width) << c.text;
        EXPECT_EQ(map.Height(), c.height) << c.text;
    }
}

TEST(MapTest, AssetHeaderAndVerbatimText) {
    const auto parsed = Maps::ParseMapAsset("A", "type: Hexagons\noffset: -1.5 2\nicon: A\ndata:\n1-\r\n-2");
    ASSERT_TRUE(parsed.map) << parsed.error;
    EXPECT_EQ(parsed.map->Type(), Map::Types::Hexagons);
    EXPECT_FLOAT_EQ(parsed.map->Offset().x, -1.5f);
    EXPECT_FLOAT_EQ(parsed.map->Offset().y, 2.0f);
    EXPECT_EQ(parsed.map->Data(), "1-\r\n-2");
}

TEST(MapTest, BadAssetsSayWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"offset: 0 0\ndata:\n12\n--", "missing \"type:\""},
        {"type: Triangles\noffset: 0 0\ndata:\n1\n2", "type must be Squares or Hexagons"},
        {"type: Squares\noffset: 0\ndata:\n1\n2", "offset must be two numbers"},
        {"type: Squares\noffset: 0 0\ncolour: red\ndata:\n1\n2", "unknown key \"colour\""},
        {"type: Squares\noffset: 0 0\n", "no \"data:\" line"},
        {"type: Squares\noffset: 0 0\ndata:\n12", "two rows"},
    };
    for (auto [text, message] : cases) {
        const auto parsed = Maps::ParseMapAsset("bad", text);
        EXPECT_FALSE(parsed.map) << text;
        EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace Tessil::Testing
