/*
 * Follows a match through its endings, cancelling, pausing, restarting and the online clock. A
 * test starts a match with Play, often calls Record to turn the match's events into strings, then
 * acts and advances the manual clock. Comparing the whole list checks the order of events as well
 * as the absence of others. The parameterized suite runs one body over several final positions.
 */
#include "game/Match/GameFixture.h"

namespace Tessil::Testing {
namespace {

class MatchFlow : public GameFixture {
protected:
    // Call this after Play, or the events of starting the match are recorded too. Call it once per
    // test, because a second call would subscribe again and double each entry.
    void Record() {
        scene.match->OnTurn.Subscribe([this](Player::Types t) { events.push_back(std::string("turn ") + (t == Player::Types::Blue ? "Blue" : "Red")); });
        scene.match->OnEnd.Subscribe([this](Player::Types t) { events.push_back(std::string("end ") + (t == Player::Types::Blue ? "Blue" : "Red")); });
        scene.match->OnCancel.Subscribe([this](Player::Types t) { events.push_back(std::string("cancel ") + (t == Player::Types::Blue ? "Blue" : "Red")); });
        scene.match->OnMatchCreated.Subscribe([this](Match::Types) { events.push_back("created"); });
    }
    std::vector<std::string> events;
};

struct EndCase {
    const char* name;
    const char* map;
    int fx, fy, tx, ty;
    std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase.
// Failures then show the case's name.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class MatchEnds : public MatchFlow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEnds, AfterTheMoversInAnimation) {
    const EndCase& c = GetParam();
    Play(c.map);
    Record();
    Move(c.fx, c.fy, c.tx, c.ty);
    EXPECT_TRUE(events.empty()) << "nothing ends before the mover's in clip has run";
    Wait(1.5);
    EXPECT_EQ(events, c.events);
    EXPECT_TRUE(scene.match->IsEnded());
}

// The last argument builds each test's name from the case, so names must be unique and made of
// letters and digits. In the tie case, Blue's copy gives "11x2" over "xxx2", two bacteria each
// with no empty cell left.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchEnds,
    ::testing::Values(
        // Blue fills the last cell: the match ends with no turn for Red.
        EndCase{"BoardFull", "12\n1-", 0, 0, 1, 1, {"end Blue"}},
        // Two against two on a full board: a tie goes to Red.
        EndCase{"TieGoesToRed", "1-x2\nxxx2", 0, 0, 1, 0, {"end Red"}},
        // Blue takes Red's last bacterium: Red's turn comes and, within it, Red has no move.
        EndCase{"NoBacteriaLeft", "12--\n----", 0, 0, 0, 1, {"end Blue", "turn Red"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MatchFlow, LeavingAComputerMatchLosesIt) {
    Play("1--\n---\n--2", Match::Types::AI);
    Record();
    scene.match->Cancel();
    // The event carries the winner, not the side that left: Blue is the local player, so Red is
    // named. No end event accompanies it.
    EXPECT_EQ(events, (std::vector<std::string>{"cancel Red"}));
    EXPECT_TRUE(scene.match->IsCanceled());
    EXPECT_FALSE(scene.board->HasCells()) << "a cancelled local match removes its board";
    EXPECT_TRUE(scene.bacteria->BacteriaAlive().empty());
}

TEST_F(MatchFlow, SelectingAMapWhileAMatchRunsCreatesNoSecondMatch) {
    Play("1--\n---\n--2");
    Record();
    // Play has already selected this very map, so a second match would show up as a recorded
    // event.
    scene.maps->SelectMap(maps.back().get());
    EXPECT_TRUE(events.empty());
}

TEST_F(MatchFlow, PauseHidesTheBoardAndRestartBuildsItAgain) {
    Play("1--\n---\n--2");
    // The copy to (1,1) also takes Red's bacterium at (2,2), so the restart has to bring Red back
    // as well as remove the copy.
    Move(0, 0, 1, 1);
    Wait(1);
    scene.match->Pause(true);
    EXPECT_EQ(scene.board->gameObject().localPosition.z, 100);
    EXPECT_EQ(scene.bacteria->gameObject().localPosition.z, 100);
    scene.match->Pause(false);
    EXPECT_EQ(scene.board->gameObject().localPosition.z, 0);
    // The bacteria rest at a different depth from the board, so resuming must restore each to its
    // own value.
    EXPECT_EQ(scene.bacteria->gameObject().localPosition.z, 5);
    scene.match->Restart();
    Wait(0.1);
    EXPECT_EQ(Board(), (std::vector<std::string>{"1--", "---", "--2"}));
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Blue);
}

TEST_F(MatchFlow, RestartDuringTheTurnPassingStartsCleanly) {
    Play("1--\n---\n--2");
    // There is no wait after this move, so its turn change is still pending when the restart
    // comes.
    Move(0, 0, 1, 1);
    scene.match->Restart();  // the previous match's turn must not pass in the new one
    Wait(1);
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Blue);
    EXPECT_EQ(Board(), (std::vector<std::string>{"1--", "---", "--2"}));
}

TEST_F(MatchFlow, PauseIsIgnoredOnline) {
    Play("1--\n---\n--2", Match::Types::Online);
    scene.match->Pause(true);
    EXPECT_FALSE(scene.match->IsPaused());
}

TEST_F(MatchFlow, OnlinePlayerWhoDoesNotMoveLosesByTheClock) {
    Play("1--\n---\n--2", Match::Types::Online);
    Record();
    std::vector<float> ticks;
    scene.match->OnTimerSet.Subscribe([&](float t) { ticks.push_back(t); });
    // One second more than the 30 second clock. Blue is to move and does nothing, so Red wins.
    Wait(31);
    EXPECT_EQ(events, (std::vector<std::string>{"cancel Red"}));
    // The subscription comes after Play has run its frame, so the first value seen is 29 rather
    // than 30.
    EXPECT_EQ(ticks.front(), 29);
    EXPECT_EQ(ticks.back(), 0);
    EXPECT_EQ(scene.match->ScoreP1(), 0) << "the loser's score is set to 0";
    EXPECT_EQ(scene.match->ScoreP2(), 1);
}

}  // namespace
}  // namespace Tessil::Testing
