// The in-match overlay per match kind (names, avatars, buttons, the first
// turn's alert, who is to move), its status line while the computer thinks,
// and the pause dialog's three ways out.
#include <algorithm>

#include "Art/UiArt.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/UIImage.h"
#include "game/MatchScreens/MatchScreensFixture.h"

namespace Tessil::Testing {
namespace {

using OverlayScreen = MatchScreensFixture;

// Covers what the overlay shows at the start of a match, before anyone has moved. Each case starts
// a new match on the same scene, so it also checks that buttons and avatars set for the previous
// kind are replaced.
TEST_F(OverlayScreen, ContentsFollowTheMatchKind) {
    struct Case {
        Match::Types kind;
        std::string p1, p2;
        bool pause, skip;
        bool botAvatar;
        bool yourTurnAlert;  // the local side's first turn is announced, except where both sides sit here
    };
    const Case cases[] = {
        {Match::Types::Hotseat, "Player 1", "Player 2", true, false, false, false},
        {Match::Types::AI, "You", "Bot", true, false, true, true},
        {Match::Types::Tutorial, "You", "Bot", false, true, true, true},
    };
    const Art::UiArt& art = Art::DrawUiArt();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // One piece each on a board with plenty of room, hence the scores of "1" below and no risk
        // of the match ending.
        Play("1---2\n-----", c.kind);
        ASSERT_TRUE(Overlay().IsVisible());
        EXPECT_EQ(Overlay().infoP1->txtName->text, c.p1);
        EXPECT_EQ(Overlay().infoP2->txtName->text, c.p2);
        EXPECT_EQ(Shown(Overlay().btnPause), c.pause);
        // The tutorial has no pause button on show, so its face is checked only for the other
        // kinds.
        if (c.pause) {
            EXPECT_EQ(Overlay().imgBtnPause->sprite, Overlay().sprPause) << "the home face is online's";
        }
        EXPECT_EQ(Shown(Overlay().btnSkipTutorial), c.skip);
        EXPECT_FALSE(Shown(Overlay().btnShowPanelEmotes)) << "emotes are for online play";
        EXPECT_FALSE(Shown(Overlay().timer)) << "the clock is for online play";
        EXPECT_FALSE(Shown(Overlay().infoP1->goRank)) << "ranks are for online play";
        EXPECT_FALSE(Shown(Overlay().infoP2->goRank));
        EXPECT_FALSE(Shown(Overlay().goStatus)) << "Blue, the local side, moves first";
        EXPECT_EQ(Overlay().infoP1->imgIcon->sprite, art.avatarDefault);
        EXPECT_EQ(Overlay().infoP2->imgIcon->sprite, c.botAvatar ? art.avatarBot : art.avatarDefault);
        EXPECT_EQ(Overlay().infoP1->txtScore->text, "1");
        EXPECT_EQ(Overlay().infoP2->txtScore->text, "1");
        // The alert has to be both on screen and carry this text, since the text alone could
        // remain from an earlier alert. It is read before any waiting, while the alert is still
        // up.
        EXPECT_EQ(Shown(Overlay().txtAlert) && Overlay().txtAlert->text == Local("your_turn"), c.yourTurnAlert);
        // Lets the fade between the two player panels settle: the side to move ends at full alpha
        // and the other at half.
        Wait(0.5);
        EXPECT_FLOAT_EQ(Overlay().infoP1->canvasGroup->alpha, 1) << "Blue is to move";
        EXPECT_FLOAT_EQ(Overlay().infoP2->canvasGroup->alpha, 0.5f);
        Wait(2.5);  // the alert has gone before the next case looks for its own
    }
}

TEST_F(OverlayScreen, StatusLineShowsWhileTheComputerThinks) {
    for (Match::Types kind : {Match::Types::AI, Match::Types::Tutorial}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Play("1---2\n-----", kind);
        // Looked at the moment the decision starts: a quick search may answer within the same frame.
        bool sawThinking = false;
        std::string status;
        // The callback holds references to locals of this loop pass, so it must be unsubscribed
        // before they go out of scope.
        const auto watch = scene.ai->OnThinking.Subscribe([&](bool thinking) {
            // The event also reports the end of thinking. Ignoring that keeps the record of the
            // start from being overwritten once the status line has gone.
            if (!thinking) return;
            sawThinking = Shown(Overlay().goStatus);
            status = Overlay().txtStatus->text;
        });
        // Blue's copy passes the turn to the computer, which is what starts the thinking.
        Move(0, 0, 1, 0);
        Wait(2);
        // Done ahead of the assertions, because a failing ASSERT returns from the test at once and
        // would leave the callback subscribed.
        scene.ai->OnThinking.Unsubscribe(watch);
        ASSERT_TRUE(sawThinking);
        EXPECT_EQ(status, Local("ai_thinking"));
        ASSERT_EQ(scene.match->CurrentTurn(), Player::Types::Blue) << "the computer has answered";
        EXPECT_FALSE(Shown(Overlay().goStatus));
        EXPECT_FLOAT_EQ(Overlay().infoP1->canvasGroup->alpha, 1) << "Blue is to move again";
        // Compared with the match's own scores, as the computer's reply is not fixed by this test.
        EXPECT_EQ(Overlay().infoP1->txtScore->text, std::to_string(scene.match->ScoreP1()));
        EXPECT_EQ(Overlay().infoP2->txtScore->text, std::to_string(scene.match->ScoreP2()));
    }
}

// Each alert pops up in the middle and rises the same 40 units, however many came before it.
TEST_F(OverlayScreen, EveryAlertRisesFromTheMiddle) {
    Play("1---2\n-----");
    engine::GameObject& alert = Overlay().txtAlert->gameObject();
    // Repeats matter here: if an alert began where the last one stopped, the second would start at
    // 40 and peak near 80.
    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE(shown);
        Overlay().ShowAlert("5", Overlay().clrWarning);
        // No frame has run yet, so ShowAlert itself must put the text back in the middle.
        EXPECT_FLOAT_EQ(alert.localPosition.y, 0);
        float highest = 0;
        // Ends as soon as the alert hides itself; the 150 frames are only a limit that makes a
        // stuck alert fail below.
        for (int i = 0; i < 150 && Shown(Overlay().txtAlert); ++i) {
            Frame();
            highest = std::max(highest, alert.localPosition.y);
        }
        EXPECT_FALSE(Shown(Overlay().txtAlert)) << "gone after its pop, rise and shrink";
        // The height is sampled once a frame, so the peak is allowed to be half a unit off.
        EXPECT_NEAR(highest, 40, 0.5f);
    }
}

TEST_F(OverlayScreen, HotseatNamesAreLocalized) {
    // Set before Play, so that the names are filled in with the new language when the match
    // starts.
    scene.language->SetLanguage(1);  // Russian
    Play("1---2\n-----");
    EXPECT_EQ(Overlay().infoP1->txtName->text, Local("player") + " 1");
    // Guards the check above, which would also pass if the lookup simply gave back the English
    // word.
    EXPECT_NE(Local("player"), "Player");
}

// Shares one starting point among the pause tests: a match with one move made and the dialog open.
// That move is what lets them tell resuming from restarting, because board, score and turn all
// differ from the start.
class PauseDialog : public MatchScreensFixture {
protected:
    // Leaves Blue with two pieces, at (0,0) and (1,0), against Red's one, and Red to move. The
    // second of waiting lets the turn pass before the pause; pressed earlier, the button could
    // catch the match still on Blue's turn.
    void OpenPause() {
        Play("1---2\n-----");
        Move(0, 0, 1, 0);
        Wait(1);
        Press(Overlay().btnPause);
        Frame();
    }
    UI::Dialogs::DialogPause& Pause() { return *screens.pause; }
};

TEST_F(PauseDialog, PauseButtonPausesAndHidesTheOverlay) {
    OpenPause();
    EXPECT_TRUE(scene.match->IsPaused());
    EXPECT_TRUE(Pause().IsVisible());
    EXPECT_FALSE(Overlay().IsVisible());
    EXPECT_TRUE(Shown(Pause().btnRestart));
    EXPECT_FALSE(Shown(Pause().goLeaveWarning));
}

TEST_F(PauseDialog, ContinueResumesWhereThePlayerLeft) {
    OpenPause();
    // Taken while paused, so the comparison after Continue shows that neither pausing nor resuming
    // touched a piece.
    const auto board = Board();
    Press(Pause().btnContinue);
    Frame();
    EXPECT_FALSE(scene.match->IsPaused());
    EXPECT_FALSE(Pause().IsVisible());
    EXPECT_TRUE(Overlay().IsVisible());
    EXPECT_EQ(Board(), board);
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Red);
}

TEST_F(PauseDialog, RestartStartsTheSameMatchOver) {
    OpenPause();
    Press(Pause().btnRestart);
    Wait(0.5);
    EXPECT_FALSE(scene.match->IsPaused());
    EXPECT_FALSE(scene.match->IsEnded());
    EXPECT_FALSE(Pause().IsVisible());
    EXPECT_TRUE(Overlay().IsVisible());
    // Blue's copy at (1,0) is gone, and with it the turn goes back from Red to Blue and the score
    // from 2 to 1.
    EXPECT_EQ(Board(), (std::vector<std::string>{"1---2", "-----"}));
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Blue);
    EXPECT_EQ(Overlay().infoP1->txtScore->text, "1");
}

TEST_F(PauseDialog, HomeForfeitsAndGoesHome) {
    OpenPause();
    Press(Pause().btnHome);
    Wait(0.5);
    EXPECT_TRUE(scene.match->IsEnded());
    EXPECT_TRUE(scene.match->IsCanceled());
    // Blue leads 2 to 1 and Red is to move, so this winner can come neither from the piece count
    // nor from whose turn it is: leaving counts as Blue's loss.
    EXPECT_EQ(scene.match->LastWinner(), Player::Types::Red) << "the player who leaves loses";
    EXPECT_FALSE(Pause().IsVisible());
    EXPECT_FALSE(Overlay().IsVisible());
    EXPECT_EQ(scene.interface.views->lastView(), scene.interface.home);
    // Leaving by Home must lift the pause as well, although Continue was never pressed.
    EXPECT_FALSE(scene.match->IsPaused());
}

}  // namespace
}  // namespace Tessil::Testing
