// The AI's board: neighbour orders, move lists, applying a move, the "enemy
// near" tests and building the grid from a map.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "AiTestSupport.h"
#include "Modules/AI/Brain.h"
#include "Modules/AI/Search.h"
#include "bacteria-ai/Playout.h"
#include "rules/AI/State.h"
#include "rules/Maps/Map.h"

namespace Tessil::Modules::AI {
namespace {

using testing::StateOf;

// Builds a board without pieces, where '-' is an empty cell. Each string is one row, so y picks
// the string and x the character in it: EmptyRows(6, 6) gives six strings of six dashes.
std::vector<std::string> EmptyRows(int width, int height) {
    return std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '-'));
}

// One cell of an empty 6 by 6 board and the list expected for it. The lists are compared as whole
// vectors, so a right set in a wrong order fails too.
struct NeighbourCase {
    const char* name;
    bool hex;
    Position cell;
    bool jump;
    std::vector<Position> expected;  // in order
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the same namespace
// as the struct. Without it a failing case is printed as raw bytes instead of its name.
void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class NeighbourOrder : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(NeighbourOrder, ListsPlayableCellsInTheMoveListOrder) {
    const NeighbourCase& c = GetParam();
    // The board has no pieces, bricks or holes, so only its edges can shorten a list. The last
    // argument below is false, which keeps occupied cells in the list; the Moves tests show the
    // difference.
    const State state = StateOf(EmptyRows(6, 6), c.hex);
    const std::vector<Position> got =
        c.jump ? state.GetJumpNeighbors(c.cell.X, c.cell.Y, false) : state.GetNeighbors(c.cell.X, c.cell.Y, false);
    EXPECT_EQ(got, c.expected);
}

// On squares the one-step list is the 3 by 3 block read row by row, the cell itself included, and
// the two-step list is the outer ring of the 5 by 5 block, 16 cells when none is cut off. On
// hexagons the side columns depend on the column's parity: from (2,2) they are reached at rows 2
// and 3, from (3,2) at rows 1 and 2. The hexagon jumps are listed column by column. At (0,0) the
// cells with a negative column or row drop out and the others keep their order.
INSTANTIATE_TEST_SUITE_P(
    Geometries, NeighbourOrder,
    ::testing::Values(
        NeighbourCase{"SquareCornerCountsItself", false, {0, 0}, false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        NeighbourCase{"SquareCornerRingByRows", false, {0, 0}, true, {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        NeighbourCase{"SquareRingKeepsOuterRowsWhole",
                      false,
                      {2, 2},
                      true,
                      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {4, 2}, {0, 3}, {4, 3},
                       {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        NeighbourCase{"HexEvenColumn", true, {2, 2}, false, {{1, 3}, {1, 2}, {2, 1}, {3, 2}, {3, 3}, {2, 3}}},
        NeighbourCase{"HexOddColumn", true, {3, 2}, false, {{2, 2}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {3, 3}}},
        NeighbourCase{"HexEvenColumnJumps",
                      true,
                      {2, 2},
                      true,
                      {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 4}, {2, 0}, {2, 4}, {3, 1}, {3, 4}, {4, 1}, {4, 2}, {4, 3}}},
        NeighbourCase{"HexOddColumnJumps",
                      true,
                      {3, 2},
                      true,
                      {{1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 3}, {3, 0}, {3, 4}, {4, 0}, {4, 3}, {5, 1}, {5, 2}, {5, 3}}},
        NeighbourCase{"HexEdgeDropsOutsideCells", true, {0, 0}, false, {{1, 0}, {1, 1}, {0, 1}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The board's hexagon neighbours are the same sets in another order.
TEST(HexNeighbours, AreTheBoardsSets) {
    const State state = StateOf(EmptyRows(6, 6), true);
    // Sorts by column, then by row, so that two lists can be compared as sets. The expected lists
    // below are written in that order and must stay so.
    auto sorted = [](std::vector<Position> v) {
        std::sort(v.begin(), v.end(), [](Position a, Position b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
        return v;
    };
    EXPECT_EQ(sorted(state.GetNeighbors(2, 2, false)),
              (std::vector<Position>{{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 2}, {3, 3}}));
    EXPECT_EQ(sorted(state.GetNeighbors(3, 2, false)),
              (std::vector<Position>{{2, 1}, {2, 2}, {3, 1}, {3, 3}, {4, 1}, {4, 2}}));
}

// A one-sided entry in a neighbour table would let a piece take one it cannot
// be taken by; a cell both one and two steps away would be a copy and a jump.
TEST(Neighbours, AreSymmetricAndOneAndTwoStepsAreDisjoint) {
    // Checks every cell of a 9 by 9 board in both geometries, so inner cells, edges and corners of
    // even and odd columns all take part. On squares a cell lists itself, which passes the
    // symmetry check without a special case.
    for (bool hex : {false, true}) {
        const State state = StateOf(EmptyRows(9, 9), hex);
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 9; ++y) {
                const std::vector<Position> one = state.GetNeighbors(x, y, false);
                const std::vector<Position> two = state.GetJumpNeighbors(x, y, false);
                for (Position q : one) {
                    const std::vector<Position> back = state.GetNeighbors(q.X, q.Y, false);
                    EXPECT_NE(std::find(back.begin(), back.end(), Position(x, y)), back.end())
                        << (hex ? "hex " : "square ") << q.ToString() << " does not list " << Position(x, y).ToString();
                    // Looking from the one-step list alone is enough here: a cell in both lists
                    // would be met on this walk.
                    EXPECT_EQ(std::find(two.begin(), two.end(), q), two.end());
                }
                for (Position q : two) {
                    const std::vector<Position> back = state.GetJumpNeighbors(q.X, q.Y, false);
                    EXPECT_NE(std::find(back.begin(), back.end(), Position(x, y)), back.end());
                }
            }
        }
    }
}

// The small square map of the map format: Blue at (0,0), brick at (2,0), hole
// at (0,2), Red at (2,2).
TEST(Moves, SkipBricksHolesAndPiecesAndListCopiesBeforeJumps) {
    const State state = StateOf({"1-x", "---", "s-2"});
    // With true, cells that hold a piece are left out. That also removes (0,0) itself, which the
    // square one-step list would otherwise name first.
    EXPECT_EQ(state.GetNeighbors(0, 0, true), (std::vector<Position>{{1, 0}, {0, 1}, {1, 1}}));
    // The ring around (0,0) is (2,0), (2,1), (0,2), (1,2), (2,2). The brick at (2,0) and the hole
    // at (0,2) drop out in both calls; Red at (2,2) drops out only when occupied cells are
    // excluded.
    EXPECT_EQ(state.GetJumpNeighbors(0, 0, true), (std::vector<Position>{{2, 1}, {1, 2}}));
    EXPECT_EQ(state.GetJumpNeighbors(0, 0, false), (std::vector<Position>{{2, 1}, {1, 2}, {2, 2}}));
    std::vector<std::string> texts;
    for (const Move& m : state.GetMoves(1)) texts.push_back(m.ToString());
    EXPECT_EQ(texts, (std::vector<std::string>{"From 0,0 -> To 1,0", "From 0,0 -> To 0,1", "From 0,0 -> To 1,1",
                                               "From 0,0 -> To 2,1", "From 0,0 -> To 1,2"}));
}

TEST(Moves, KeepOneMovePerSourceForASharedTargetInRowOrder) {
    // Both Blue pieces can copy to (1,0). The moves differ in their source, so each has to appear
    // exactly once: merging them by target would lose one, and listing a source twice would show
    // as a count of two.
    const State state = StateOf({"1-1", "---"});
    const std::vector<Move> moves = state.GetMoves(1);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front().From(), Position(0, 0));
    EXPECT_EQ(moves.back().From(), Position(2, 0));
    EXPECT_EQ(std::count(moves.begin(), moves.end(), Move(0, 0, 1, 0, 1)), 1);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), Move(2, 0, 1, 0, 1)), 1);
    EXPECT_EQ(state.GetPlayerPositions(1), (std::vector<Position>{{0, 0}, {2, 0}}));
}

// On hexagons the columns are staggered: from (3,2) the jump to (4,3) is one
// column and one row away, yet two steps. It must sort with the jumps even
// when it takes more than every copy.
TEST(Moves, HexagonJumpsOneColumnOverAreStillJumps) {
    // The jump to (4,3) takes the Blue pieces at (5,3), (4,4) and (5,4), so Red goes from one
    // piece to four, a gain of three. The copy to (4,2) touches only (5,3) and gains two. Sorting
    // by gain alone would put the jump first.
    const State state = StateOf({"------", "------", "---2--", "-----1", "----11", "------"}, true);
    const std::vector<Move> sorted = SortMoves(state.GetMoves(2), state, 2);
    const auto jump = std::find(sorted.begin(), sorted.end(), Move(3, 2, 4, 3, 2));
    ASSERT_NE(jump, sorted.end());
    EXPECT_EQ(jump->Distance(), 2);
    EXPECT_EQ(state.ApplyMove(*jump).At(3, 2), 0) << "a jump leaves its source";
    EXPECT_EQ(state.ApplyMove(*jump).GetScore(2), 4);
    EXPECT_EQ(sorted.front().ToString(), "From 3,2 -> To 4,2") << "the copy gaining two comes first";
    // Iterators into a vector compare by position. Everything before this jump must be a copy, and
    // everything from it on a jump, so it is also the first of the jumps.
    for (auto m = sorted.begin(); m != sorted.end(); ++m) EXPECT_EQ(m->Distance(), m < jump ? 1 : 2) << m->ToString();
}

TEST(ApplyMove, JumpEmptiesTheSourceTakesTheTargetsNeighboursAndLeavesTheOldStateAlone) {
    const State before = StateOf({"2----", "-----", "-1-1-", "--1--", "-----"});
    // Taken before the move, so the last check can show that ApplyMove built a new state and left
    // the one it was called on as it was.
    const Grid original = before.ToGrid();
    // Red has one piece. The jump empties (0,0), fills (2,2) and turns the three Blue neighbours,
    // which makes 1 - 1 + 1 + 3 = 4 for Red and none for Blue.
    const State after = before.ApplyMove(Move(0, 0, 2, 2, 2));
    EXPECT_EQ(after.At(0, 0), 0);
    EXPECT_EQ(after.At(2, 2), 2);
    EXPECT_EQ(after.At(1, 2), 2);
    EXPECT_EQ(after.At(3, 2), 2);
    EXPECT_EQ(after.At(2, 3), 2);
    EXPECT_EQ(after.GetScore(1), 0);
    EXPECT_EQ(after.GetScore(2), 4);
    EXPECT_EQ(before.ToGrid(), original);
}

TEST(ApplyMove, CopyKeepsTheSourceAndTakesOnlyAroundTheTarget) {
    // Blue at (3,0) is two steps from the target: it stays.
    const State before = StateOf({"2--1", "-1--", "----"});
    // The arguments are source column and row, target column and row, then the side. The target
    // (1,0) is one step from the source, so the source stays, and the Blue piece at (1,1) next to
    // the target turns Red.
    const State after = before.ApplyMove(Move(0, 0, 1, 0, 2));
    EXPECT_EQ(after.At(0, 0), 2);
    EXPECT_EQ(after.At(1, 0), 2);
    EXPECT_EQ(after.At(1, 1), 2);
    EXPECT_EQ(after.At(3, 0), 1);
}

// An illegal move is not an error: the result equals the state before it. Each case breaks a rule
// of its own. The move to (2,0), for example, has a Red source and a legal distance of two, so
// only the Blue piece on the target can stop it.
TEST(ApplyMove, NoMoveOrAMoveItsSideCannotMakeChangesNothing) {
    const State state = StateOf({"2-1", "---", "---"});
    EXPECT_EQ(state.ApplyMove(std::nullopt), state);
    EXPECT_EQ(state.ApplyMove(Move(0, 0, 1, 0, 1)), state) << "no Blue piece at the source";
    EXPECT_EQ(state.ApplyMove(Move(0, 0, 2, 0, 2)), state) << "target taken";
    EXPECT_EQ(state.ApplyMove(Move(0, 0, 0, 3, 2)), state) << "target outside the grid";
}

// One board with the answers of both IsEnemyNear overloads. They measure differently, so the same
// board may be near for one and not for the other, as in ThreeStepsAway.
struct NearCase {
    const char* name;
    std::vector<std::string> rows;
    bool sideNear;       // IsEnemyNear(2, 1)
    Position position;   // IsEnemyNear(position)
    bool positionNear;
};
void PrintTo(const NearCase& c, std::ostream* os) { *os << c.name; }

class EnemyNear : public ::testing::TestWithParam<NearCase> {};

TEST_P(EnemyNear, ReachesTwoStepsForASideAndThreeColumnsAndRowsForAPosition) {
    const NearCase& c = GetParam();
    const State state = StateOf(c.rows);
    EXPECT_EQ(state.IsEnemyNear(2, 1), c.sideNear);
    EXPECT_EQ(state.IsEnemyNear(c.position), c.positionNear);
}

// The position's window is a square of three columns and three rows each way: Blue at (3,3) counts
// as near (0,0), Blue at (4,0) does not. In EmptyCellLooksForBlue the cell (5,0) is one column
// from Blue and five from Red, so only Blue can make the answer true. In BrickDoesNotBlock the two
// steps are counted across the brick at (1,0).
INSTANTIATE_TEST_SUITE_P(
    Windows, EnemyNear,
    ::testing::Values(NearCase{"TwoStepsAway", {"2-1----", "-------"}, true, {0, 0}, true},
                      NearCase{"ThreeStepsAway", {"2--1---", "-------"}, false, {0, 0}, true},
                      NearCase{"FourColumnsAway", {"2---1--", "-------"}, false, {0, 0}, false},
                      NearCase{"WindowIsSquareInGridCoordinates", {"2------", "-------", "-------", "---1---"}, false,
                               {0, 0}, true},
                      NearCase{"BlueLooksForRed", {"1--2---", "-------"}, false, {0, 0}, true},
                      NearCase{"EmptyCellLooksForBlue", {"2-----1", "-------"}, false, {5, 0}, true},
                      NearCase{"BrickDoesNotBlock", {"2x1----", "-------"}, true, {0, 0}, true}),
    [](const auto& test) { return std::string(test.param.name); });

// A map's text and what its grid should hold. Only the listed cells are compared, with 0 for
// empty, 1 for Blue, 2 for Red, -1 for a brick and -2 for a hole.
struct MapGridCase {
    const char* name;
    std::string text;
    int width;
    int height;
    std::vector<std::pair<Position, int>> cells;
};
void PrintTo(const MapGridCase& c, std::ostream* os) { *os << c.name; }

class MapGrid : public ::testing::TestWithParam<MapGridCase> {};

TEST_P(MapGrid, TakesWidthAndHeightFromTheMapAndMarksMissingCellsAsHoles) {
    const MapGridCase& c = GetParam();
    const Maps::Map map("m", Maps::Map::Types::Squares, {}, "", c.text);
    const Grid grid = GridFromMap(map);
    EXPECT_EQ(grid.width, c.width);
    EXPECT_EQ(grid.height, c.height);
    for (const auto& [p, value] : c.cells) EXPECT_EQ(grid.At(p.X, p.Y), value) << p.ToString();
}

// The first line sets the width and each line feed starts a row. So "1-2\n-\n---" is three wide,
// and the cells its second line lacks become holes, while the extra "-2" in "---2" is cut off on a
// board two wide. A line feed at the end starts one more row, made of holes only. In the accented
// case Red must still land at column 2, which fails if bytes are counted instead of characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, MapGrid,
    ::testing::Values(
        MapGridCase{"Example", "1-x\n---\ns-2", 3, 3, {{{0, 0}, 1}, {{1, 0}, 0}, {{2, 0}, -1}, {{0, 2}, -2}, {{2, 2}, 2}}},
        MapGridCase{"ShortLineIsMissingCells", "1-2\n-\n---", 3, 3, {{{0, 1}, 0}, {{1, 1}, -2}, {{2, 1}, -2}}},
        MapGridCase{"LongLineIsCutAtTheFirstLinesLength", "1-\n---2\n--", 2, 3, {{{1, 1}, 0}}},
        MapGridCase{"OtherCharactersAreEmptyCells", "1a2\n---", 3, 2, {{{1, 0}, 0}}},
        MapGridCase{"ACharacterIsOneCellWhateverItsBytes", "1\u00e92\n---", 3, 2, {{{1, 0}, 0}, {{2, 0}, 2}}},
        MapGridCase{"CrlfEndsALineAndALoneCarriageReturnIsAnEmptyCell", "12\r\n\r-", 2, 2, {{{0, 1}, 0}, {{1, 1}, 0}}},
        MapGridCase{"TrailingLineFeedAddsARowWithoutCells", "12\n--\n", 2, 3, {{{0, 2}, -2}, {{1, 2}, -2}}},
        MapGridCase{"EmptyLineIsARowWithoutCells", "12\n\n--", 2, 3, {{{0, 1}, -2}, {{0, 2}, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });

// The expected numbers belong to the shipped map, so editing that map means changing them too.
// Red's two pieces stand at the top and bottom of the last column, which fixes both width and
// height.
TEST(MapGrid, AShippedHexagonMapKeepsItsGeometry) {
    const State state = testing::ShippedStart("Default/08_Grand");
    EXPECT_TRUE(state.IsHexType());
    EXPECT_EQ(state.Width(), 11);
    EXPECT_EQ(state.Height(), 9);
    EXPECT_EQ(state.GetPlayerPositions(2), (std::vector<Position>{{10, 0}, {10, 8}}));
    EXPECT_EQ(state.At(3, 2), -1);
    EXPECT_EQ(state.At(2, 4), -2);
}

TEST(FromGrid, RefusesBoardsItCannotHold) {
    std::string error;
    // 12 by 12 is 144 playable cells, more than the 128 this state holds. The message has to name
    // that limit.
    EXPECT_FALSE(State::FromGrid(Grid(12, 12), false, &error));
    EXPECT_NE(error.find("128"), std::string::npos) << error;
    Grid odd(2, 2);
    // Cell values run from -2 to 2, so a single 3 is enough to refuse the grid.
    odd.At(1, 1) = 3;
    EXPECT_FALSE(State::FromGrid(odd, false, &error));
    EXPECT_FALSE(State::FromGrid(Grid(), false, &error));
    // Bricks and holes take no room in the masks.
    Grid walled(12, 12, -1);
    // The same size as the grid refused above, but 143 cells are bricks and only this one is
    // playable.
    walled.At(0, 0) = 2;
    EXPECT_TRUE(State::FromGrid(walled, false, &error));
}

// Past 128 playable cells the wide state takes the board; on a board both hold
// the two give the same moves, the same search values and the same answer.
TEST(FromGrid, AWideStatePlaysLikeTheFastOne) {
    std::string error;
    // The same 144 cells that State refuses: StateFromGrid chooses the type by what fits, and the
    // 64 cells of the 8 by 8 board below go to the fast one.
    const std::optional<AnyState> big = StateFromGrid(Grid(12, 12), false, &error);
    ASSERT_TRUE(big) << error;
    EXPECT_TRUE(std::holds_alternative<WideState>(*big));
    EXPECT_TRUE(std::holds_alternative<State>(*StateFromGrid(Grid(8, 8), false)));

    for (const std::string& name : {std::string("Default/04_Diamond"), std::string("Default/08_Grand")}) {
        const State start = testing::ShippedStart(name);
        for (int plies : {6, 14}) {
            // The seed is fixed, so each run reaches the same positions, one early in the game and
            // one further on.
            const State fast = bacteria_ai::RandomPlay(start, plies, 3);
            const std::optional<WideState> wide = WideState::FromGrid(fast.ToGrid(), fast.IsHexType(), &error);
            ASSERT_TRUE(wide) << error;
            EXPECT_EQ(wide->ToGrid(), fast.ToGrid());
            for (int side : {kHuman, kAi}) EXPECT_EQ(wide->GetMoves(side), fast.GetMoves(side)) << name;
            // forceSearch keeps the quick rules from answering before the search. exactValues is
            // needed to compare whole value lists: without it, only the chosen move's value is
            // sure to be exact.
            const Brain brain(3, Brain::Options{.forceSearch = true, .exactValues = true});
            // Both searches get the same seed, so a difference in the answer can only come from
            // the state type.
            const Decision a = brain.Decide(fast, 11), b = brain.Decide(*wide, 11);
            EXPECT_EQ(a.values, b.values) << name << " after " << plies;
            EXPECT_EQ(a.move, b.move) << name << " after " << plies;
        }
    }
}

}  // namespace
}  // namespace Tessil::Modules::AI
