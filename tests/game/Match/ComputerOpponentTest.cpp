#include "game/Match/GameFixture.h"
#include "Modules/AI/ModuleAI.h"

namespace Tessil::Testing {
namespace {

class ComputerOpponent : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene.ai->OnThinking.Subscribe([this](bool thinking) { thinkingLog.push_back(thinking); });
    }
    // Runs frames until Red's turn has come and gone (or the match ended), at most limit seconds each.
    void WaitForComputer(double limit = 5) {
        auto runWhile = [&](auto condition) {
            for (int i = 0; i < limit * 60 && condition() && !scene.match->IsEnded(); ++i) Frame();
        };
        runWhile([&] { return scene.match->CurrentTurn() != Player::Types::Red; });
        runWhile([&] { return scene.match->CurrentTurn() == Player::Types::Red; });
    }
    int Count(const std::vector<std::string>& rows, char c) {
        int n = 0;
        for (auto& r : rows) n += static_cast<int>(std::count(r.begin(), r.end(), c));
        return n;
    }
    std::vector<bool> thinkingLog;
};

TEST_F(ComputerOpponent, AnswersEveryBlueMoveWithARedMoveAfterTwoPauses) {
    Play("1-----\n------\n------\n-----2", Match::Types::AI);
    Move(0, 0, 1, 1);
    Wait(0.45);  // the turn passes after Blue's "in" clip and the decision starts
    EXPECT_EQ(thinkingLog.front(), true);
    EXPECT_EQ(Count(Board(), '2'), 1) << "no move before the two pauses";
    WaitForComputer();
    EXPECT_EQ(thinkingLog, (std::vector<bool>{true, false}));
    EXPECT_EQ(Count(Board(), '2'), 2);
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Blue);
}

TEST_F(ComputerOpponent, FollowsTheGeometryOfEachNewBoard) {
    Play("1----\n-----\n----2", Match::Types::AI);
    Move(0, 0, 1, 0);
    WaitForComputer();
    // Hexagons: Red at (4,1) has the copy targets of an even column only.
    Play("1----\n-----\n-----", Match::Types::AI, Maps::Map::Types::Hexagons);
    maps.push_back(std::make_unique<Maps::Map>("hex", Maps::Map::Types::Hexagons, Maps::Vector2{0, 0}, "",
                                               "1----\n----2\n-----"));
    scene.match->Cancel();
    scene.match->SetTypeAI();
    scene.maps->SelectMap(maps.back().get());
    engine->RunFrames(1);
    Move(0, 0, 0, 1);
    WaitForComputer();
    const auto rows = Board();
    const std::vector<Modules::Board::Cells::Position> hexCopies{{3, 1}, {3, 2}, {4, 0}, {4, 2}};
    int copied = 0;
    for (auto p : hexCopies) copied += rows[static_cast<size_t>(p.Y)][static_cast<size_t>(p.X)] == '2';
    EXPECT_EQ(Count(rows, '2'), 2);
    EXPECT_EQ(copied, 1) << "the computer's copy lands on a hexagon neighbour";
}

TEST_F(ComputerOpponent, WaitsWhileTheMatchIsPaused) {
    Play("1-----\n------\n-----2", Match::Types::AI);
    Move(0, 0, 1, 0);
    Wait(0.6);  // the decision is known and its move is waiting out the first pause
    scene.match->Pause(true);
    Wait(3);
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Red);
    EXPECT_EQ(Count(Board(), '2'), 1);
    scene.match->Pause(false);
    WaitForComputer();
    EXPECT_EQ(Count(Board(), '2'), 2);
}

TEST_F(ComputerOpponent, ADecisionOfACancelledMatchMakesNoMove) {
    Play("1-----\n------\n-----2", Match::Types::AI);
    Move(0, 0, 1, 0);
    Wait(0.4);
    scene.match->Cancel();
    Play("1-----\n------\n-----2", Match::Types::AI);
    Wait(3);
    EXPECT_EQ(Board(), (std::vector<std::string>{"1-----", "------", "-----2"}));
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Blue);
}

// Leaving while the computer thinks: its answer comes back for a module that is gone and is dropped.
TEST_F(ComputerOpponent, AnAnswerForAComputerThatIsGoneIsDropped) {
    Play("1-----\n------\n------\n-----2", Match::Types::AI);
    Move(0, 0, 1, 1);
    for (int i = 0; i < 120 && thinkingLog.empty(); ++i) engine->RunFrames(1);
    ASSERT_FALSE(thinkingLog.empty()) << "the decision never started";
    engine->Destroy(&scene.ai->gameObject());
    scene.ai = nullptr;  // the fixture must not wait for it
    engine->RunFrames(60);
    EXPECT_EQ(Count(Board(), '2'), 1);
}

TEST_F(ComputerOpponent, WithoutAMoveItStillStopsThinkingAndTheMatchEnds) {
    // Blue's copy to (1,0) takes nothing; Red at (5,0) is walled in by bricks.
    Play("1--xx2\n---xxx", Match::Types::AI);
    Move(0, 0, 1, 0);
    Wait(3);
    EXPECT_TRUE(scene.match->IsEnded());
    EXPECT_EQ(scene.match->LastWinner(), Player::Types::Blue);
    // Whether the decision started before the rules saw Red without a move, it never stays thinking.
    EXPECT_TRUE(thinkingLog.empty() || thinkingLog == (std::vector<bool>{true, false}));
}

TEST_F(ComputerOpponent, InTheTutorialItAlwaysCopies) {
    for (int round = 0; round < 3; ++round) {
        Play("1-----\n------\n------\n------\n-----2", Match::Types::Tutorial);
        Move(0, 0, 1, 1);
        WaitForComputer();
        const auto rows = Board();
        EXPECT_EQ(rows[4][5], '2') << "a copy keeps its source";
        EXPECT_EQ(Count(rows, '2'), 2);
    }
}

}  // namespace
}  // namespace Tessil::Testing
