#include <algorithm>

#include "game/Match/GameFixture.h"

namespace Tessil::Testing {
namespace {

using Rows = std::vector<std::string>;

class Rules : public GameFixture {};

TEST_F(Rules, CopyKeepsTheSourceAndJumpEmptiesItAtOnce) {
    Play("1---\n----\n----\n---2");
    Move(0, 0, 1, 1);
    EXPECT_EQ(Board(), (Rows{"1---", "-1--", "----", "---2"}));
    Wait(1);
    // Red's turn now; a jump empties its source at once and lands after the "out" clip.
    Move(3, 3, 3, 1);
    EXPECT_TRUE(CellAt(3, 3)->IsEmpty);
    EXPECT_TRUE(CellAt(3, 1)->IsEmpty);
    Wait(1);
    EXPECT_EQ(Board(), (Rows{"1---", "-1-2", "----", "----"}));
}

TEST_F(Rules, TakeoverCountsTheTargetsNeighboursOnlyAndPlaysItsSound) {
    // Blue copies to (1,1): Red at (2,0), (2,1), (2,2) touch it; Red at (3,1) and (0,3) do not.
    Play("1-2-\n--22\n--2-\n2---");
    Move(0, 0, 1, 1);
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[sounds.size() - 2].rfind("PieceClick2_", 0), 0u) << sounds[sounds.size() - 2];
    EXPECT_EQ(sounds.back(), "EnemyPop3");
    Wait(1);
    EXPECT_EQ(Board(), (Rows{"1-1-", "-112", "--1-", "2---"}));
    EXPECT_EQ(scene.match->ScoreP1(), 5);
    EXPECT_EQ(scene.match->ScoreP2(), 2);
}

TEST_F(Rules, TakeoverSoundIsCappedAtFour) {
    Play("222\n2-2\n1--");
    Move(0, 2, 1, 1);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "EnemyPop4");
    Wait(1);
    EXPECT_EQ(Board(), (Rows{"111", "111", "1--"}));
}

TEST_F(Rules, HexagonTakeoverUsesTheSixNeighbours) {
    // Around (2,2) on hexagons: (1,2) (1,3) (2,1) (2,3) (3,2) (3,3); (1,1), (3,1) and (4,3) are not.
    Play("-----\n-2-2-\n-2-2-\n-2-22\n--1--", Match::Types::Hotseat, Maps::Map::Types::Hexagons);
    Move(2, 4, 2, 2);  // a jump of two rows in one column
    Wait(1);
    EXPECT_EQ(Board(), (Rows{"-----", "-2-2-", "-111-", "-1-12", "-----"}));
}

TEST_F(Rules, SelectingAnotherBacteriumUnselectsTheFirst) {
    Play("1-1\n---\n--2");
    Click(0, 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"PieceClick1_1"}));
    Click(2, 0);
    EXPECT_EQ(scene.bacteria->SelectedBacterium(), CellAt(2, 0)->Bacterium);
    EXPECT_FALSE(CellAt(0, 0)->Bacterium->IsSelected());
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(sounds[1] == "PieceClick1_2" || sounds[1] == "PieceClick1_3") << sounds[1];
}

TEST_F(Rules, OnlyTheSideToMoveSelectsAndOnlyReachableEmptyCellsMove) {
    Play("1----\n-----\n-x--2");
    Click(4, 2);  // Red, not its turn
    EXPECT_EQ(scene.bacteria->SelectedBacterium(), nullptr);
    Click(0, 0);
    Click(3, 0);  // three cells away
    Click(1, 2);  // a brick is never a target
    EXPECT_EQ(Board(), (Rows{"1----", "-----", "-x--2"}));
    EXPECT_FALSE(scene.bacteria->IsMoveMade());
}

TEST_F(Rules, TargetHighlightsFollowTheGeometry) {
    // The small example map: Blue (0,0), brick (2,0), hole (0,2), Red (2,2).
    Play("1-x\n---\ns-2");
    Click(0, 0);
    const auto& sprites = scene.board->cellSprites;
    auto sprite = [&](int x, int y) { return CellAt(x, y)->view->Sprite(); };
    EXPECT_EQ(sprite(0, 0), sprites[4]);
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(sprite(x, y), sprites[1]) << x << "," << y;
    for (auto [x, y] : {std::pair{2, 1}, {1, 2}}) EXPECT_EQ(sprite(x, y), sprites[2]) << x << "," << y;
    EXPECT_EQ(sprite(2, 2), sprites[0]);  // holds Red
    EXPECT_EQ(sprite(2, 0), sprites[3]);  // the brick keeps its sprite
    Click(0, 0);
    EXPECT_EQ(sprite(1, 1), sprites[0]);
}

TEST_F(Rules, ASideWithoutAMoveEndsTheMatch) {
    // Red at (1,3) is walled in by holes and bricks; the top row stays Blue's alone.
    Play("1--\nxxx\nsss\ns2s");
    int outOfMoves = 0;
    scene.bacteria->OnOutOfMoves.Subscribe([&](Player::Types side) {
        EXPECT_EQ(side, Player::Types::Red);
        ++outOfMoves;
    });
    Move(0, 0, 1, 0);
    Wait(1);
    EXPECT_EQ(outOfMoves, 1);
    EXPECT_TRUE(scene.match->IsEnded());
    EXPECT_FALSE(scene.match->IsCanceled());
    EXPECT_EQ(scene.match->LastWinner(), Player::Types::Blue);
}

}  // namespace
}  // namespace Tessil::Testing
