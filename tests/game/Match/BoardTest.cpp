/*
 * Checks what the board makes of a text map: which cells are neighbours or jump targets, where
 * they stand, and what a restart and clicks do to them. Each test passes Play a map with one
 * character per cell and a line break between rows, then reads cells by column and row, counted
 * from 0 at the top left. Neighbour lists are compared as positions in their exact order, so a
 * change in how the board walks its cells fails here even when the set is right.
 */
#include "game/Match/GameFixture.h"

namespace Tessil::Testing {
namespace {

using Modules::Board::Cells::Cell;
using Modules::Board::Cells::Position;
using Positions = std::vector<Position>;

Positions PositionsOf(const std::vector<Cell*>& cells) {
    Positions out;
    for (const Cell* c : cells) out.push_back(c->Pos());
    return out;
}

class BoardGeometry : public GameFixture {};

TEST_F(BoardGeometry, SquareTargetsOfTheSmallExample) {
    Play("1-x\n---\ns-2");
    const Cell* blue = CellAt(0, 0);
    EXPECT_EQ(PositionsOf(scene.board->GetNeighbors(blue, true)), (Positions{{1, 0}, {0, 1}, {1, 1}}));
    // The ring is walked by columns, then rows: (1,2) comes before (2,1).
    EXPECT_EQ(PositionsOf(scene.board->GetJumpNeighbors(blue, true)), (Positions{{1, 2}, {2, 1}}));
    // With false the occupied cell (2,2) joins the list, while the brick at (2,0) and the hole at
    // (0,2) stay out either way.
    EXPECT_EQ(PositionsOf(scene.board->GetJumpNeighbors(blue, false)), (Positions{{1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(PositionsOf(scene.board->GetNeighbors(CellAt(1, 1), Player::Types::Red)), (Positions{{2, 2}}));
    // Nine characters less the brick and the hole make 7; less the two bacteria, 5 are empty.
    EXPECT_EQ(scene.board->MapSize(), 7);
    EXPECT_EQ(scene.board->GetEmptyCellsAmount(), 5);
}

TEST_F(BoardGeometry, HexagonNeighboursForEvenAndOddColumns) {
    Play("-----\n-----\n-----\n-----\n-----", Match::Types::Hotseat, Maps::Map::Types::Hexagons);
    EXPECT_EQ(PositionsOf(scene.board->GetNeighbors(CellAt(2, 2), false)),
              (Positions{{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 2}, {3, 3}}));
    // An even column touches its side columns at its own row and the one below, an odd column at
    // its own row and the one above.
    EXPECT_EQ(PositionsOf(scene.board->GetNeighbors(CellAt(3, 2), false)),
              (Positions{{2, 1}, {2, 2}, {3, 1}, {3, 3}, {4, 1}, {4, 2}}));
    EXPECT_EQ(PositionsOf(scene.board->GetJumpNeighbors(CellAt(2, 2), false)),
              (Positions{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 4}, {2, 0}, {2, 4}, {3, 1}, {3, 4}, {4, 1}, {4, 2}, {4, 3}}));
    // At the corner only the cells that exist remain.
    EXPECT_EQ(PositionsOf(scene.board->GetNeighbors(CellAt(0, 0), false)), (Positions{{0, 1}, {1, 0}, {1, 1}}));
}

TEST_F(BoardGeometry, CellsAreLaidOutAsTheMapSays) {
    // Squares: the first cell of a row stands one spacing in; rows go down.
    Play("1--\n--2");
    const auto& board = *scene.board;
    // Looks the cell up at each call, so after the second Play it reads the new board.
    auto local = [&](int x, int y) { return CellAt(x, y)->view->gameObject().localPosition; };
    EXPECT_FLOAT_EQ(local(0, 0).x, board.cellSpaceX);
    EXPECT_FLOAT_EQ(local(2, 1).x, 3 * board.cellSpaceX);
    EXPECT_FLOAT_EQ(local(0, 1).y - local(0, 0).y, -board.cellSpaceY);
    EXPECT_EQ(CellAt(1, 0)->view->gameObject().name, "Cell_1,0");
    // Hexagons with rows of odd length: the next row starts two offsets lower.
    Play("1-----2\n-------", Match::Types::Hotseat, Maps::Map::Types::Hexagons);
    EXPECT_FLOAT_EQ(local(0, 1).y - local(0, 0).y, -2 * board.hexSpaceY);
    // By this rule (1,0) stands one offset above (0,0) and (1,1) one below, which is why both are
    // its neighbours.
    EXPECT_FLOAT_EQ(local(1, 0).y - local(0, 0).y, board.hexSpaceY) << "odd columns stand higher";
}

TEST_F(BoardGeometry, BricksAndHolesAreNeverEmptyAndHoleDrawsNothing) {
    Play("1xs\n--2");
    EXPECT_FALSE(CellAt(1, 0)->IsEmpty);
    EXPECT_FALSE(CellAt(2, 0)->IsEmpty);
    EXPECT_EQ(CellAt(2, 0)->view->Sprite(), nullptr);
    EXPECT_EQ(CellAt(1, 0)->view->Sprite(), scene.board->cellSprites[3]);
    EXPECT_EQ(CellAt(2, 0)->ToString(), "Space cell at [2,0]");
    // Any unknown character is an empty cell without a bacterium.
    Play("1a2\n---");
    EXPECT_TRUE(CellAt(1, 0)->IsEmpty);
    EXPECT_EQ(CellAt(1, 0)->Type(), Cell::Types::Empty);
    // The unknown character counts towards the size like any playable cell: all six are in.
    EXPECT_EQ(scene.board->MapSize(), 6);
}

TEST_F(BoardGeometry, RebuildingGivesAFreshBoardOfTheSameSize) {
    Play("1-x\n---\ns-2");
    const int size = scene.board->MapSize();
    int builds = 0, starts = 0;
    // Subscribed after Play, so the first build is not counted.
    scene.board->OnBoardCreated.Subscribe([&] { ++builds; });
    scene.match->OnStart.Subscribe([&](Player::Types) { ++starts; });
    scene.match->Restart();
    engine->RunFrames(1);
    EXPECT_EQ(builds, 1) << "a restart builds its board once";
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(scene.board->MapSize(), size);
    // All nine cells are listed here, brick and hole included, unlike in MapSize.
    EXPECT_EQ(scene.board->CellsInOrder().size(), 9u);
    EXPECT_EQ(scene.bacteria->BacteriaAlive().size(), 2u);
}

TEST_F(BoardGeometry, TwoQuickClicksBothReachTheGameButOnlyTheFirstPunches) {
    Play("1--\n---\n--2");
    std::vector<Position> clicked;
    Cell::OnClick(*engine).Subscribe([&](Cell* c) { clicked.push_back(c->Pos()); });
    Click(1, 0);
    Click(2, 0);
    // Few enough frames that the first cell is still in mid-punch and its scale differs from one;
    // half a second later it is back.
    engine->RunFrames(3);
    EXPECT_EQ(clicked, (Positions{{1, 0}, {2, 0}}));
    EXPECT_NE(CellAt(1, 0)->view->gameObject().localScale, engine::Vec3::One());
    EXPECT_EQ(CellAt(2, 0)->view->gameObject().localScale, engine::Vec3::One());
    Wait(0.5);
    EXPECT_EQ(CellAt(1, 0)->view->gameObject().localScale, engine::Vec3::One());
}

}  // namespace
}  // namespace Tessil::Testing
