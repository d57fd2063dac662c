// The guided first match: its start on a first run, the gate on the
// player's moves until the second hint is closed, the order of the move
// hints, each coming once its move has played with the board in view, the
// computer holding its move while a hint is up, closing a hint with the back
// key, replaying it from the game-over screen, and skipping it.
#include <optional>

#include "engine/Input/Input.h"
#include "engine/Storage/Prefs.h"
#include "game/MatchScreens/MatchScreensFixture.h"

namespace Tessil::Testing {
namespace {

class Tutorial : public MatchScreensFixture {
protected:
    Modules::ModuleTutorial& Tut() { return *screens.tutorial; }
    std::string HintText() { return MessageBox().IsVisible() ? MessageBox().txtMessage->text : ""; }
    void CloseHint() {
        ASSERT_TRUE(MessageBox().IsVisible());
        Press(MessageBox().btnOk);
        Frame();
    }
    // The next hint, within the longest pause the tutorial takes before one.
    std::string WaitForHint() {
        for (int i = 0; i < 4 * 60 && !MessageBox().IsVisible(); ++i) Frame();
        return HintText();
    }
    // Starts the tutorial and closes its two opening hints.
    void StartAndLearn() {
        Tut().PlayTutorial();
        Wait(2.1);
        ASSERT_EQ(HintText(), Local("tutorial_1"));
        CloseHint();
        ASSERT_EQ(WaitForHint(), Local("tutorial_2"));
        CloseHint();
    }
    // A move of the player's, then the hint it brings once the move has played.
    std::string PlayerMove(int fx, int fy, int tx, int ty) {
        Move(fx, fy, tx, ty);
        for (int i = 0; i < 2 * 60 && !MessageBox().IsVisible(); ++i) Frame();
        return HintText();
    }
    struct BoardMove {
        int fx, fy, tx, ty;
    };
    // Some move of Blue's of the given length (1 a copy, 2 a jump), whatever the computer has played.
    std::optional<BoardMove> BlueMove(int length) {
        for (auto* cell : scene.board->CellsInOrder()) {
            if (!cell->Bacterium || cell->Bacterium->Owner() != Player::Types::Blue) continue;
            const auto targets = length == 1 ? scene.board->GetNeighbors(cell, true)
                                             : scene.board->GetJumpNeighbors(cell, true);
            if (!targets.empty())
                return BoardMove{cell->Pos().X, cell->Pos().Y, targets.front()->Pos().X, targets.front()->Pos().Y};
        }
        return std::nullopt;
    }
    // Waits, closing no hint, until Blue is to move and may touch the board.
    bool WaitForPlayersTurn() {
        for (int i = 0; i < 5 * 60; ++i) {
            if (scene.match->CurrentTurn() == Player::Types::Blue && scene.input->inputAllowed) return true;
            Frame();
        }
        return false;
    }
    void BackKey() {
        engine->Get<engine::Input>().KeyDown(engine::Key::Escape);
        Frame();
    }
    bool BoardShown() { return CellAt(0, 0)->view->gameObject().WorldPosition().z < 99; }
    bool BacteriaShown() { return scene.bacteria->gameObject().WorldPosition().z < 99; }
};

TEST_F(Tutorial, PlayerMovesOnlyOnceTheSecondHintIsClosed) {
    Tut().PlayTutorial();
    Wait(2.1);
    EXPECT_EQ(HintText(), Local("tutorial_1"));
    EXPECT_FALSE(Tut().CanMove());
    EXPECT_FALSE(scene.input->inputAllowed);
    EXPECT_FALSE(Overlay().IsVisible()) << "the overlay steps aside for a hint";
    EXPECT_TRUE(BoardShown() && BacteriaShown()) << "the board stays in view behind a hint";
    CloseHint();
    Wait(2);
    EXPECT_FALSE(scene.input->inputAllowed) << "the demonstration";
    ASSERT_EQ(WaitForHint(), Local("tutorial_2"));
    EXPECT_FALSE(scene.input->inputAllowed);
    CloseHint();
    EXPECT_TRUE(Tut().CanMove());
    EXPECT_TRUE(scene.input->inputAllowed);
    EXPECT_TRUE(Overlay().IsVisible());
}

TEST_F(Tutorial, FirstMoveBringsTheHintOfThatMove) {
    struct Case {
        const char* name;
        int tx, ty;  // the player's first move from (0,0)
        const char* hint;
        const char* remembered;
    };
    const Case cases[] = {
        {"diagonal copy", 1, 1, "tutorial_3_copy", "copy"},
        {"straight copy", 1, 0, "tutorial_3_copy", "copy"},
        {"jump", 2, 0, "tutorial_3_jump", "jump"},
        {"diagonal jump", 2, 2, "tutorial_3_jump", "jump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAndLearn();
        EXPECT_EQ(PlayerMove(0, 0, c.tx, c.ty), Local(c.hint));
        EXPECT_EQ(Tut().LastShownHintId(), c.remembered);
        EXPECT_FALSE(Overlay().IsVisible());
        CloseHint();
        EXPECT_TRUE(Overlay().IsVisible());
        Press(Overlay().btnSkipTutorial);  // the next case starts afresh
        Frame();
        EXPECT_EQ(Tut().LastShownHintId(), "");
        EXPECT_EQ(Tut().MovesMadeAmount(), 0);
    }
}

TEST_F(Tutorial, MoveHintsFollowTheFirstMoveThenComeAtTheFifthAndSeventh) {
    struct Case {
        const char* name;
        int firstLength;               // the player's first move: 1 a copy, 2 a jump
        const char* hints[4];          // after moves 1, 3, 5 and 7 of the match
    };
    const Case cases[] = {
        {"copy first", 1, {"tutorial_3_copy", "tutorial_3_jump", "tutorial_3_3", "tutorial_4"}},
        {"jump first", 2, {"tutorial_3_jump", "tutorial_3_copy", "tutorial_3_3", "tutorial_4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAndLearn();
        for (int turn = 0; turn < 4; ++turn) {
            SCOPED_TRACE(turn);
            ASSERT_TRUE(WaitForPlayersTurn());
            // After the first move the kind no longer matters: the second hint is the other one.
            const auto move = BlueMove(turn == 0 ? c.firstLength : 1);
            ASSERT_TRUE(move);
            EXPECT_EQ(PlayerMove(move->fx, move->fy, move->tx, move->ty), Local(c.hints[turn]));
            EXPECT_EQ(Tut().MovesMadeAmount(), 2 * turn + 1) << "the computer's moves count too";
            CloseHint();
        }
        ASSERT_TRUE(WaitForPlayersTurn());
        const auto eighth = BlueMove(1);
        ASSERT_TRUE(eighth);
        EXPECT_EQ(PlayerMove(eighth->fx, eighth->fy, eighth->tx, eighth->ty), "") << "no hint after the 7th move";
        Press(Overlay().btnSkipTutorial);  // the next case starts afresh
        Frame();
    }
}

TEST_F(Tutorial, ComputerHoldsItsMoveWhileAHintIsUp) {
    StartAndLearn();
    ASSERT_EQ(PlayerMove(0, 0, 1, 0), Local("tutorial_3_copy"));
    const auto board = Board();
    Wait(3);
    EXPECT_EQ(Board(), board) << "nothing moves behind the hint";
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Red);
    CloseHint();
    // Two pauses of a quarter second after the box has gone, and a look at it every quarter second.
    Wait(0.9);
    EXPECT_NE(Board(), board);
    EXPECT_TRUE(WaitForPlayersTurn());
}

TEST_F(Tutorial, AMoveHintComesOnceTheMoveHasPlayedWithTheBoardInView) {
    StartAndLearn();
    Move(0, 0, 1, 0);
    Frame();
    EXPECT_FALSE(MessageBox().IsVisible()) << "the move is still being played";
    ASSERT_EQ(WaitForHint(), Local("tutorial_3_copy"));
    EXPECT_EQ(scene.match->CurrentTurn(), Player::Types::Red) << "the turn has passed";
    ASSERT_NE(CellAt(1, 0)->Bacterium, nullptr);
    EXPECT_EQ(CellAt(1, 0)->Bacterium->Owner(), Player::Types::Blue) << "the copy that is praised stands there";
    EXPECT_TRUE(BoardShown() && BacteriaShown());
    EXPECT_FALSE(scene.input->inputAllowed);
    CloseHint();
    EXPECT_FALSE(scene.input->inputAllowed) << "the player has moved in this turn";
    EXPECT_TRUE(WaitForPlayersTurn()) << "the computer has answered";
}

TEST_F(Tutorial, BackKeyOnAHintCountsAsItsOk) {
    Tut().PlayTutorial();
    Wait(2.1);
    ASSERT_EQ(HintText(), Local("tutorial_1"));
    BackKey();
    EXPECT_FALSE(MessageBox().IsVisible());
    EXPECT_TRUE(BoardShown());
    EXPECT_TRUE(Overlay().IsVisible());
    ASSERT_EQ(WaitForHint(), Local("tutorial_2"));
    BackKey();
    EXPECT_FALSE(MessageBox().IsVisible());
    EXPECT_TRUE(Tut().CanMove()) << "the hint that allows moving was read";
    EXPECT_TRUE(scene.input->inputAllowed);
    EXPECT_TRUE(BoardShown());
    ASSERT_EQ(PlayerMove(0, 0, 1, 0), Local("tutorial_3_copy"));
    BackKey();
    EXPECT_TRUE(BoardShown());
    EXPECT_TRUE(Overlay().IsVisible());
    EXPECT_TRUE(WaitForPlayersTurn());
}

TEST_F(Tutorial, RestartFromTheGameOverScreenPlaysTheTutorialAgain) {
    StartAndLearn();
    // The player plays any copy, else any jump, until the match is over.
    for (int step = 0; step < 60 * 60 && !scene.match->IsEnded(); ++step) {
        if (MessageBox().IsVisible()) {
            CloseHint();
            continue;
        }
        if (scene.match->CurrentTurn() == Player::Types::Blue && scene.input->inputAllowed) {
            auto move = BlueMove(1);
            if (!move) move = BlueMove(2);
            ASSERT_TRUE(move);
            Move(move->fx, move->fy, move->tx, move->ty);
        }
        Frame();
    }
    ASSERT_TRUE(scene.match->IsEnded());
    Wait(1);
    ASSERT_TRUE(Gameover().IsVisible());
    EXPECT_TRUE(Shown(Gameover().restart));
    Press(Gameover().btnRestart);
    Frame();
    EXPECT_TRUE(Tut().IsEnded()) << "closing the game-over screen completed the first one";
    EXPECT_TRUE(scene.match->IsTutorial());
    EXPECT_EQ(Tut().MovesMadeAmount(), 0);
    Wait(2.1);
    ASSERT_EQ(HintText(), Local("tutorial_1"));
    CloseHint();
    ASSERT_EQ(WaitForHint(), Local("tutorial_2"));
    CloseHint();
    EXPECT_TRUE(scene.input->inputAllowed) << "the player may move in the replayed match";
    EXPECT_EQ(PlayerMove(0, 0, 1, 0), Local("tutorial_3_copy"));
}

TEST_F(Tutorial, SkippingCancelsTheMatchAndGoesHome) {
    StartAndLearn();
    Press(Overlay().btnSkipTutorial);
    Wait(2.5);
    EXPECT_TRUE(Tut().IsCanceled());
    EXPECT_TRUE(scene.match->IsEnded());
    EXPECT_TRUE(scene.match->IsCanceled());
    EXPECT_EQ(scene.interface.views->lastView(), scene.interface.home);
    EXPECT_FALSE(Tut().CanMove());
    EXPECT_EQ(Tut().TimesPlayed(), 1);
    EXPECT_EQ(HintText(), "") << "no hint of the stopped routine comes later";
}

class FirstRun : public Tutorial {
protected:
    bool AutoStartTutorial() const override { return true; }
};

TEST_F(FirstRun, StartsTheTutorialByItself) {
    Wait(0.5);
    EXPECT_EQ(scene.match->Type(), Match::Types::Tutorial);
    EXPECT_FALSE(scene.match->IsEnded());
    EXPECT_TRUE(Shown(Overlay().btnSkipTutorial));
    EXPECT_FALSE(Shown(Overlay().btnPause));
    EXPECT_EQ(Overlay().infoP2->txtName->text, Local("bot"));
    Wait(2);
    EXPECT_EQ(HintText(), Local("tutorial_1"));
}

class LaterRun : public Tutorial {
protected:
    bool AutoStartTutorial() const override { return true; }
    void AddToScene() override {
        engine->FindService<engine::Prefs>()->SetInt("timesPlayed", 1);
        Tutorial::AddToScene();
    }
};

TEST_F(LaterRun, DoesNotStartItOnceItHasBeenPlayed) {
    Wait(2.5);
    EXPECT_EQ(scene.match->Type(), Match::Types::Hotseat);
    EXPECT_FALSE(MessageBox().IsVisible());
}

}  // namespace
}  // namespace Tessil::Testing
