// Boards of up to 64 playable cells are searched on one word, and grids of up
// to 64 cells by shifts: which shipped boards take which path, and that the
// one-word search values every position as the two-word search does.
#include <gtest/gtest.h>

#include <climits>

#include "AiTestSupport.h"
#include "Modules/AI/Search.h"
#include "bacteria-ai/Playout.h"

namespace Tessil::Modules::AI {
namespace {

struct NarrowCase {
    const char* map;
    bool narrow;  // at most 64 playable cells
    bool shifts;  // at most 64 grid cells
};
void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.map; }

class NarrowBoard : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowBoard, TakesTheOneWordPathWhenItFitsAndSearchesToTheSameValues) {
    const NarrowCase& c = GetParam();
    const State start = testing::ShippedStart(c.map);
    const Geometry& wide = start.Geo();
    ASSERT_EQ(wide.Narrow() != nullptr, c.narrow);
    if (!c.narrow) return;
    const NarrowGeometry& narrow = *wide.Narrow();
    EXPECT_EQ(narrow.Shifts() != nullptr, c.shifts);
    EXPECT_EQ(narrow.Playable().Count(), wide.Playable().Count());

    for (int plies : {3, 10, 20, 40}) {
        const State s = bacteria_ai::RandomPlay(start, plies, static_cast<uint64_t>(plies) * 31 + 7);
        const BasicCellMask<1> human = wide.ToNarrow(s.Pieces(kHuman)), ai = wide.ToNarrow(s.Pieces(kAi));
        // The same cells, in the same order: the positions read back unchanged.
        for (int side : {kHuman, kAi}) {
            std::vector<Position> read;
            wide.ToNarrow(s.Pieces(side)).ForEach([&](int i) { read.push_back(narrow.PositionOf(i)); });
            EXPECT_EQ(read, s.GetPlayerPositions(side)) << "after " << plies;
        }
        for (int depth = 0; depth <= 3; ++depth) {
            for (bool maximize : {false, true}) {
                Searcher twoWords(wide, depth);
                NarrowSearcher oneWord(narrow, depth);
                EXPECT_EQ(oneWord.AlphaBeta(human, ai, depth, INT_MIN, INT_MAX, maximize),
                          twoWords.AlphaBeta(s.Pieces(kHuman), s.Pieces(kAi), depth, INT_MIN, INT_MAX, maximize))
                    << "after " << plies << ", depth " << depth << (maximize ? ", Red" : ", Blue") << " to move";
            }
        }
    }
}

// Red's only move jumps into a cell whose every neighbour is Blue, so the
// leaf's count reaches the largest number of takeovers a cell allows: the
// shift-built neighbour counts carry into their top bit.
struct CrowdedCase {
    const char* name;
    std::vector<std::string> rows;
    bool hex;
    int value;  // Red's count after the jump
};
void PrintTo(const CrowdedCase& c, std::ostream* os) { *os << c.name; }

class CrowdedCell : public ::testing::TestWithParam<CrowdedCase> {};

TEST_P(CrowdedCell, CountsEveryTakeoverOnOneWordAsOnTwo) {
    const CrowdedCase& c = GetParam();
    const State s = testing::StateOf(c.rows, c.hex);
    const Geometry& wide = s.Geo();
    ASSERT_TRUE(wide.Narrow() && wide.Narrow()->Shifts());
    NarrowSearcher oneWord(*wide.Narrow(), 0);
    Searcher twoWords(wide, 0);
    EXPECT_EQ(oneWord.AlphaBeta(wide.ToNarrow(s.Pieces(kHuman)), wide.ToNarrow(s.Pieces(kAi)), 0, INT_MIN, INT_MAX,
                                true),
              c.value);
    EXPECT_EQ(twoWords.AlphaBeta(s.Pieces(kHuman), s.Pieces(kAi), 0, INT_MIN, INT_MAX, true), c.value);
}

INSTANTIATE_TEST_SUITE_P(Geometries, CrowdedCell,
                         ::testing::Values(CrowdedCase{"Squares", {"111xx", "1-1xx", "111xx", "xxx2x"}, false, 9},
                                           CrowdedCase{"Hexagons", {"xx1xx", "x1-1x", "x111x", "xx2xx"}, true, 7}),
                         [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(ShippedMaps, NarrowBoard,
                         ::testing::Values(NarrowCase{"Default/01_Classic", true, true},
                                           NarrowCase{"Default/02_Cross", true, true},
                                           NarrowCase{"Default/03_Holes", true, true},
                                           NarrowCase{"Default/04_Diamond", true, false},  // 9x9 grid, 40 cells
                                           NarrowCase{"Default/05_Arena", false, false},
                                           NarrowCase{"Default/06_Honeycomb", true, true},
                                           NarrowCase{"Default/07_Islands", true, true},
                                           NarrowCase{"Default/08_Grand", false, false},
                                           NarrowCase{"Tutorial", true, true}),
                         [](const auto& test) {
                             std::string name = test.param.map;
                             name = name.substr(name.find('/') + 1);
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace Tessil::Modules::AI
