// What the other device's messages do to an online match on this one: its
// selections and moves replay through the rules, its turn message restarts
// the clock, its cancel ends the match with the winner it names, its emote
// shows on its block; a message that names nothing sensible changes nothing.
#include "game/Match/GameFixture.h"
#include "engine/Anim/ClipAnimation.h"
#include "Modules/ModuleOverlay.h"
#include "Modules/Network/ModuleNetwork.h"
#include "UI/PlayerInfo.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::Testing {
namespace {

using Modules::Network::EventCode;
using Modules::Network::MatchMessage;

// Stands in for the other device by raising the network module's message event directly, so no
// connection is needed.
class OnlineMessages : public GameFixture {
protected:
    using Position = Modules::Board::Cells::Position;
    // An online match on a small board, the local side Blue, after its first move (Red to move).
    void StartOnRedsTurn() {
        // Blue's copy from (0,0) to (1,0) makes the top row "11--" and leaves Red's only bacterium
        // at (3,3), which is the position the tests below count on.
        Play("1---\n----\n----\n---2", Match::Types::Online);
        Move(0, 0, 1, 0);
        Wait(1);
        ASSERT_EQ(scene.match->CurrentTurn(), Player::Types::Red);
    }
    // Fields a message does not use keep their defaults. What value means depends on the code: a
    // side for a turn or cancel, an emote number for an emote. The tests check some effects right
    // after this call, without running a frame.
    void Receive(EventCode code, int32_t value = 0, bool selected = false, Position from = {}, Position to = {}) {
        MatchMessage m;
        m.code = code;
        m.value = value;
        m.selected = selected;
        m.from = from;
        m.to = to;
        scene.network->OnMatchMessage.Raise(m);
    }
};

TEST_F(OnlineMessages, TheOthersSelectionAndMoveReplayThroughTheRules) {
    StartOnRedsTurn();
    Receive(EventCode::OnBacteriumSelect, 0, true, {3, 3});
    EXPECT_TRUE(CellAt(3, 3)->Bacterium && CellAt(3, 3)->Bacterium->IsSelected());
    // Two rows up is a jump, so (3,3) empties and Red lands on (3,1). Blue's nearest bacterium, at
    // (1,0), is two columns away and is not taken.
    Receive(EventCode::OnBacteriumMove, 0, false, {3, 3}, {3, 1});
    Wait(1);
    EXPECT_EQ(Board(), (std::vector<std::string>{"11--", "---2", "----", "----"})) << "a jump leaves its cell";
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Blue);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OnlineMessages, MovesThatNameNoBacteriumOfTheOtherSideChangeNothing) {
    StartOnRedsTurn();
    const std::vector<std::string> before = Board();
    const struct {
        const char* why;
        Position from, to;
    } cases[] = {{"an empty cell", {2, 2}, {2, 3}}, {"the local side's own bacterium", {0, 0}, {0, 1}},
                 {"off the board", {9, 9}, {3, 2}}, {"a target out of reach", {3, 3}, {0, 3}}};
    // The cases share one match, which works because each must leave the position as it was. Their
    // four seconds of waiting stay well inside the 30 second clock, so the turn cannot be lost on
    // time.
    for (const auto& c : cases) {
        Receive(EventCode::OnBacteriumMove, 0, false, c.from, c.to);
        // Gives a wrongly accepted move time to land and pass the turn, so that it would show in
        // the checks.
        Wait(1);
        EXPECT_EQ(Board(), before) << c.why;
        EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Red) << c.why;
    }
}

TEST_F(OnlineMessages, TheTurnMessageRestartsTheClock) {
    StartOnRedsTurn();
    // The clock must first fall below 30, or the restart could not be told from a clock that never
    // moved.
    Wait(4);
    const float before = scene.match->OnlineTimer();
    EXPECT_LT(before, 30);
    Receive(EventCode::OnMatchTurn, 1);
    EXPECT_EQ(scene.match->OnlineTimer(), 30);
}

TEST_F(OnlineMessages, ACancelEndsTheMatchWithTheWinnerItNamesOnlyWhenItNamesASide) {
    // Sides are numbered 1 and 2, so these values lie just outside that range and below zero. Each
    // round starts a new match, and the last one is still running for the valid cancel after the
    // loop.
    for (int bogus : {0, 3, -1}) {
        StartOnRedsTurn();
        Receive(EventCode::OnGameCancel, bogus);
        EXPECT_FALSE(scene.match->IsEnded()) << bogus;
    }
    Receive(EventCode::OnGameCancel, 1);
    EXPECT_TRUE(scene.match->IsEnded());
    EXPECT_TRUE(scene.match->IsCanceled());
    EXPECT_EQ(scene.match->LastWinner(), Player::Types::Blue);
    // Red held one bacterium, so its score would be 1 without the cancel.
    EXPECT_EQ(scene.match->ScoreP2(), 0) << "the loser's score is set to 0";
}

TEST_F(OnlineMessages, TheOthersEmoteShowsOnItsBlockUnlessMuted) {
    StartOnRedsTurn();
    auto* overlay = scene.matchScreens.overlay->View();
    ASSERT_TRUE(overlay);
    // The test relies on mute being off at the start, as each call flips it.
    overlay->ToggleMute();
    Receive(EventCode::OnEmoteSent, 0);
    EXPECT_FALSE(overlay->infoP2->emote->gameObject().activeSelf()) << "muted: dropped unseen";
    overlay->ToggleMute();
    Receive(EventCode::OnEmoteSent, 42);
    EXPECT_FALSE(overlay->infoP2->emote->gameObject().activeSelf()) << "no such emote";
    // This is the same emote that was dropped while muted, so its appearance now shows that muting
    // was what hid it.
    Receive(EventCode::OnEmoteSent, 0);
    EXPECT_TRUE(overlay->infoP2->emote->gameObject().activeSelf()) << "Red's block: the other side's";
    EXPECT_FALSE(overlay->infoP1->emote->gameObject().activeSelf());
}

}  // namespace
}  // namespace Tessil::Testing
