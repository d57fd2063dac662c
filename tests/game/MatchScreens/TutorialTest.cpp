// The guided first match: its start on a first run, the gate on the
// player's moves until the second hint is closed, the order of the move
// hints, and skipping it.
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
    // A move of the player's, then the hint it brings.
    std::string PlayerMove(int fx, int fy, int tx, int ty) {
        Move(fx, fy, tx, ty);
        Frame();
        return HintText();
    }
};

TEST_F(Tutorial, PlayerMovesOnlyOnceTheSecondHintIsClosed) {
    Tut().PlayTutorial();
    Wait(2.1);
    EXPECT_EQ(HintText(), Local("tutorial_1"));
    EXPECT_FALSE(Tut().CanMove());
    EXPECT_FALSE(scene.input->inputAllowed);
    EXPECT_FALSE(Overlay().IsVisible()) << "the overlay steps aside for a hint";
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
