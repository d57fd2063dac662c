/*
 * Checks board positions and the reading of map assets. A Map takes its size from its text, while
 * ParseMapAsset first reads the header keys and then hands over everything after the data line.
 * Its result holds either a map or an error text, so the tests look at the map before using it.
 * The refusals matter because a short text can describe a huge grid.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "rules/Board/Position.h"
#include "rules/Maps/Map.h"

namespace Tessil::Testing {
namespace {

using Modules::Board::Cells::Position;
using Maps::Map;

// The hash is symmetric in the two coordinates, so a map keyed by position relies on equality to
// keep mirrored cells apart.
TEST(PositionTest, EqualHashesStayDistinctKeys) {
    EXPECT_EQ(Position(1, 2).HashCode(), Position(2, 1).HashCode());
    std::unordered_map<Position, int> m{{{1, 2}, 1}, {{2, 1}, 2}};
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at({2, 1}), 2);
}

TEST(PositionTest, DistanceBoundsAndText) {
    // The distance is the larger of the two axis differences: 2 and 1 give 2, where a sum would
    // give 3.
    EXPECT_EQ(Position(0, 0).Distance({2, -1}), 2);
    EXPECT_EQ(Position(0, 0).Distance({3, 3}), 3);
    EXPECT_TRUE(Position(0, 0).IsOutOfBounds(0, 0));
    // Width and height are exclusive limits: in a 3 by 2 board the last cell is (2, 1), and row 2
    // is already outside.
    EXPECT_FALSE(Position(2, 1).IsOutOfBounds(3, 2));
    EXPECT_TRUE(Position(2, 2).IsOutOfBounds(3, 2));
    EXPECT_EQ(Position(3, 4).ToString(), "3,4");
    EXPECT_EQ((Position(-1, 5) - Position(2, 2)), Position(-3, 3));
}

struct SizeCase {
    const char* text;
    int width, height;
};

// The height is the number of line feeds plus one. The width is that of the first line even if a
// later one is longer, as in the case with the empty line, where the width is 1 above a row of
// three.
TEST(MapTest, SizesFollowTheFirstLineAndTheLineFeeds) {
    const SizeCase cases[] = {
        {"12\n--", 2, 2},
        {"12\n--\n", 2, 3},        // a trailing line feed adds an empty row
        {"1-2\r\n---", 3, 2},      // CRLF ends a line like LF
        {"1-\r2\n--", 4, 2},       // a carriage return elsewhere is a cell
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

TEST(MapTest, CrlfLineEndsReadLikeLineFeeds) {
    const auto crlf = Maps::ParseMapAsset("A", "type: Squares\r\noffset: 0 0\r\ndata:\r\n1-\r\n-2\r\n");
    const auto lf = Maps::ParseMapAsset("A", "type: Squares\noffset: 0 0\ndata:\n1-\n-2\n");
    ASSERT_TRUE(crlf.map) << crlf.error;
    ASSERT_TRUE(lf.map) << lf.error;
    // Compares the cells and not Data(), which keeps the carriage returns and would differ.
    EXPECT_EQ(crlf.map->Chars(), lf.map->Chars());
}

std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(MapTest, BadAssetsSayWhatIsWrong) {
    const std::string header = "type: Squares\noffset: 0 0\ndata:\n";
    // Sized from the text, these would overflow a grid of Width x Height or allocate gigabytes.
    const std::string overflowing = header + Repeat("s", 65536) + Repeat("\n", 65535);
    // 30000 cells by 30001 rows would be about 900 million cells from some 60 kB of text. That is
    // under the 65536 bytes which stop the case above, so a tighter limit has to catch it.
    const std::string holes = header + Repeat("s", 30000) + Repeat("\n", 30000);
    const std::string wide = header + Repeat("-", Maps::kMaxMapWidth + 1) + "\n--";
    const std::string tall = header + "12" + Repeat("\n--", Maps::kMaxMapHeight);
    // The last line feed opens an empty 27th row that adds no cells: the count is 26 times 40, not
    // 27 times 40. Width and height are both within 64, so only the cell limit can refuse it.
    const std::string crowded = header + Repeat(Repeat("-", 40) + "\n", 26);  // 1040 cells in 27 rows
    // Exactly 1024 cells, with no line feed at the end; this shows that the limit itself is still
    // allowed.
    const std::string largest = header + Repeat(Repeat("-", 32) + "\n", 31) + Repeat("-", 32);
    ASSERT_TRUE(Maps::ParseMapAsset("largest", largest).map) << "32 x 32 is within every limit";
    // The messages are parts of the expected error. A misspelt data line is reported as an unknown
    // key, not as missing data. The offset 1e39 is finite as a double but beyond the largest
    // float, about 3.4e38, so it is refused like an infinity.
    const std::pair<std::string, const char*> cases[] = {
        {"offset: 0 0\ndata:\n12\n--", "missing \"type:\""},
        {"type: Triangles\noffset: 0 0\ndata:\n1\n2", "type must be Squares or Hexagons"},
        {"type: Squares\noffset: 0\ndata:\n1\n2", "offset must be two finite numbers"},
        {"type: Squares\noffset: 0 0\ncolour: red\ndata:\n1\n2", "unknown key \"colour\""},
        {"type: Squares\noffset: 0 0\n", "no \"data:\" line"},
        {"type: Squares\noffset: 0 0\ndata:\n12", "two rows"},
        {"type: Squares\noffset: 0 0\ndat:\n12\n--", "unknown key \"dat\""},
        {"type: Squares\noffset: nan 0\ndata:\n12\n--", "offset must be two finite numbers"},
        {"type: Squares\noffset: 0 inf\ndata:\n12\n--", "offset must be two finite numbers"},
        {"type: Squares\noffset: 0 -infinity\ndata:\n12\n--", "offset must be two finite numbers"},
        {"type: Squares\noffset: 1e39 0\ndata:\n12\n--", "offset must be two finite numbers"},
        {overflowing, "more than 65536 bytes"},
        {holes, "more than 4224 bytes"},
        {wide, "a line of the map text has 65 cells; at most 64"},
        {tall, "has 65 rows; at most 64"},
        {crowded, "has 1040 cells; at most 1024"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = Maps::ParseMapAsset("bad", text);
        // Only the start of the text is printed on failure, as the largest case is over 130 kB.
        EXPECT_FALSE(parsed.map) << text.substr(0, 80);
        EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace Tessil::Testing
