// The game-over screen per match kind and result: names, avatars, title,
// counted-up scores, coins, the local side's cheer or groan, and its buttons
// (restart, home, a look at the final board).
#include <algorithm>

#include "Art/UiArt.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/UIImage.h"
#include "game/MatchScreens/MatchScreensFixture.h"
#include "Modules/Store/ModuleStore.h"

namespace Tessil::Testing {
namespace {

using GameoverScreen = MatchScreensFixture;

TEST_F(GameoverScreen, ContentsFollowTheMatchKindAndResult) {
    struct Case {
        const char* name;
        Match::Types kind;
        std::string map;      // Blue's copy to (1,0) ends each match
        std::string p1, p2;   // the blocks' names
        std::string title;    // a text id, or for hotseat the winner's name followed by "win"
        Player::Types winner;
        bool coins;
        bool botAvatar;
        const char* sound;
        bool rate = false;    // the rating button: only after a win over the computer (or online)
    };
    // Beyond the hole Blue's arrival takes nothing: "1-s22" ends 2 to 2 on a full board, and a tie is Red's.
    const Case cases[] = {
        {"hotseat, Blue wins", Match::Types::Hotseat, "1-2", "Player 1", "Player 2", "Player 1", Player::Types::Blue,
         false, false, "Win"},
        {"hotseat, Red wins", Match::Types::Hotseat, "1-s222", "Player 1", "Player 2", "Player 2", Player::Types::Red,
         false, false, "Lose"},
        {"hotseat tie", Match::Types::Hotseat, "1-s22", "Player 1", "Player 2", "Player 2", Player::Types::Red, false,
         false, "Lose"},
        {"computer beaten", Match::Types::AI, "1-2", "You", "Bot", "title_win", Player::Types::Blue, true, true, "Win", true},
        {"computer wins", Match::Types::AI, "1-s22", "You", "Bot", "title_lose", Player::Types::Red, true, true, "Lose"},
        {"tutorial won", Match::Types::Tutorial, "1-2", "You", "Bot", "title_win", Player::Types::Blue, true, true,
         "Win"},
        {"tutorial lost", Match::Types::Tutorial, "1-s22", "You", "Bot", "title_lose", Player::Types::Red, true, true,
         "Lose"},
    };
    const Art::UiArt& art = Art::DrawUiArt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.map, c.kind);
        Move(0, 0, 1, 0);
        Wait(2);
        ASSERT_TRUE(scene.match->IsEnded());
        ASSERT_TRUE(Gameover().IsVisible());
        EXPECT_FALSE(Overlay().IsVisible());
        EXPECT_EQ(scene.match->LastWinner(), c.winner);
        EXPECT_EQ(Gameover().infoP1->txtName->text, c.p1);
        EXPECT_EQ(Gameover().infoP2->txtName->text, c.p2);
        const std::string title = c.kind == Match::Types::Hotseat ? c.title + " " + Local("win") : Local(c.title);
        EXPECT_EQ(Gameover().txtTitle->text, title);
        EXPECT_EQ(Gameover().infoP1->txtScore->text, std::to_string(scene.match->ScoreP1()));
        EXPECT_EQ(Gameover().infoP2->txtScore->text, std::to_string(scene.match->ScoreP2()));
        EXPECT_EQ(Shown(Gameover().statsCoins), c.coins);
        if (c.coins) {
            EXPECT_FALSE(Gameover().txtCoinsReward->enabled()) << "no wallet has reported coins for this match";
            EXPECT_EQ(Gameover().txtStatsCoins->text, "500") << "the stored balance of a player not signed in";
        }
        EXPECT_TRUE(Shown(Gameover().restart)) << "every match on this device can be played again";
        EXPECT_TRUE(Shown(Gameover().btnHome));
        EXPECT_TRUE(Shown(Gameover().btnShowBoard));
        EXPECT_EQ(Shown(Gameover().btnRate), c.rate);
        // Sharing, the players' profiles and the reason of an early end belong to online matches.
        EXPECT_FALSE(Shown(Gameover().btnShare));
        EXPECT_FALSE(Shown(Gameover().txtNote));
        EXPECT_FALSE(Gameover().btnP1->interactable);
        EXPECT_FALSE(Gameover().btnP2->interactable);
        EXPECT_EQ(Gameover().infoP1->imgIcon->sprite, art.avatarDefault);
        EXPECT_EQ(Gameover().infoP2->imgIcon->sprite, c.botAvatar ? art.avatarBot : art.avatarDefault);
        const bool blueWon = c.winner == Player::Types::Blue;
        EXPECT_EQ(Gameover().title->currentClip(), blueWon ? "win-blue" : "win-red");
        EXPECT_EQ(Gameover().imgRibbon->sprite, blueWon ? art.ribbonBlue : art.ribbonRed);
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), c.sound), sounds.end()) << "Blue is the local side";
    }
}

// The title's clip loops; only its entrance starts from nothing, so the banner never blinks out.
TEST_F(GameoverScreen, TheTitleBannerStaysOnScreenWhileItsClipLoops) {
    Play("1-2", Match::Types::Hotseat);
    Move(0, 0, 1, 0);
    // Bounded to 240 frames, so a screen that never opens fails the assertion below instead of
    // hanging the run.
    for (int i = 0; i < 240 && !Gameover().IsVisible(); ++i) Frame();
    ASSERT_TRUE(Gameover().IsVisible());
    Wait(1.2);  // past the entrance
    const engine::GameObject& ribbon = Gameover().imgRibbon->gameObject();
    // Starts above any expected scale or alpha, so the first sampled frame replaces it.
    float smallest = 10;
    for (int i = 0; i < 4 * 60; ++i) {  // several loops
        Frame();
        // Folds both scales and the alpha into one minimum, so a dip in any of them on a single
        // frame is kept: scales of 1 with an alpha of 0.5 leave 0.5 and fail the check.
        smallest = std::min({smallest, ribbon.localScale.x, ribbon.localScale.y, Gameover().imgRibbon->color.a});
    }
    EXPECT_GT(smallest, 0.95f);
}

TEST_F(GameoverScreen, ScoresCountUpWinnerInTickTimeOtherInTwoThirds) {
    // This map ends 3 to 0, which gives the winner something to count and the loser nothing.
    Play("1-2", Match::Types::Hotseat);
    Move(0, 0, 1, 0);
    // Wait for the end, then look at the count-up from its first frames.
    for (int i = 0; i < 120 && !Gameover().IsVisible(); ++i) Frame();
    ASSERT_TRUE(Gameover().IsVisible());
    EXPECT_NE(Gameover().infoP1->txtScore->text, "3") << "counted up, not written at once";
    // Timed from the first visible frame, which is why the loop above steps frame by frame. At 0.4
    // s the winner's half second is still running; the further 0.2 s below brings it to 0.6 s,
    // past the end.
    Wait(0.4);
    EXPECT_EQ(Gameover().infoP2->txtScore->text, "0") << "the loser's 0 is reached at once";
    EXPECT_NE(Gameover().infoP1->txtScore->text, "3") << "the winner still counts at 0.4 s of 0.5";
    Wait(0.2);
    EXPECT_EQ(Gameover().infoP1->txtScore->text, "3");
}

// The coins won are the wallet's report, counted up; the next match shows none until its own report.
TEST_F(GameoverScreen, CoinRewardIsOnlyWhatTheWalletReports) {
    FinishMatch(Match::Types::AI);
    ASSERT_TRUE(Gameover().IsVisible());
    EXPECT_FALSE(Gameover().txtCoinsReward->enabled());
    // Raising the event by hand plays the wallet's part, as finishing the match alone has brought
    // no reward.
    scene.home.store->OnCoinRewardSet.Raise(12);
    // Gives the reward time to count up to 12 before its text is read.
    Wait(1);
    EXPECT_TRUE(Gameover().txtCoinsReward->enabled());
    EXPECT_EQ(Gameover().txtCoinsReward->text, "+12");
    EXPECT_EQ(scene.home.store->PlayerBalance(), 500) << "showing a reward moves no coin";
    // Checked without a wait: a zero has to hide the reward that is still showing "+12" straight
    // away.
    scene.home.store->OnCoinRewardSet.Raise(0);
    EXPECT_FALSE(Gameover().txtCoinsReward->enabled()) << "a reward of nothing is not shown";
    scene.home.store->SetLocalPlayerBalance(1500);
    EXPECT_EQ(Gameover().txtStatsCoins->text, "1500") << "the balance shown follows the wallet while the screen is up";

    // Leaves a "+7" on screen on purpose, so that the next match has an old reward to clear.
    // Without it the last check would pass on the hidden state left by the zero.
    scene.home.store->OnCoinRewardSet.Raise(7);
    Wait(1);
    Press(Gameover().btnRestart);
    Wait(0.5);
    // Restart has laid out "1-2" again, so the same copy ends the second match too.
    Move(0, 0, 1, 0);
    Wait(1.5);
    ASSERT_TRUE(Gameover().IsVisible());
    EXPECT_FALSE(Gameover().txtCoinsReward->enabled()) << "the earlier match's coins are not this one's";
}

TEST_F(GameoverScreen, RestartPlaysTheMapAgain) {
    FinishMatch(Match::Types::AI);
    ASSERT_TRUE(Gameover().IsVisible());
    Press(Gameover().btnRestart);
    Wait(0.5);
    EXPECT_FALSE(scene.match->IsEnded());
    // The finished board was all Blue's, so finding "1-2" shows that the map was laid out anew and
    // not just reopened.
    EXPECT_EQ(Board(), (std::vector<std::string>{"1-2"}));
    EXPECT_TRUE(Overlay().IsVisible());
    EXPECT_FALSE(Gameover().IsVisible());
    EXPECT_EQ(scene.match->Type(), Match::Types::AI);
}

TEST_F(GameoverScreen, HomeGoesHome) {
    FinishMatch(Match::Types::Hotseat);
    Press(Gameover().btnHome);
    Frame();
    EXPECT_EQ(scene.interface.views->lastView(), scene.interface.home);
    EXPECT_FALSE(Gameover().IsVisible());

    // The finished board stays put away: none of it is drawn between the home screen's buttons.
    auto& renderer = engine->Get<engine::Renderer>();
    renderer.skipRendering = true;
    // Builds a draw list only for its side effect: the list is thrown away and the sprite count is
    // read from the renderer's frame figures.
    const auto worldSpritesDrawn = [&] {
        engine::DrawList list;
        renderer.BuildDrawList(list);
        return renderer.lastFrame().sprites;
    };
    // Taken while the board is put away, as the baseline. Comparing against it cancels out
    // whatever sprites the home screen itself draws.
    const int atHome = worldSpritesDrawn();
    // Switching the board and bacteria back on by hand proves that the count would have noticed
    // them, so a low baseline really means they were hidden.
    scene.board->IsActive(true);
    scene.bacteria->IsActive(true);
    EXPECT_GE(worldSpritesDrawn(), atHome + 3 + 2) << "three cells and two bacteria when shown";
}

TEST_F(GameoverScreen, ViewBoardHidesTheScreenUntilTheNextTap) {
    FinishMatch(Match::Types::Hotseat);
    // Reads the position afresh on each call, so the same check serves before, during and after
    // the look at the board. A z of 99 or more counts as put away.
    const auto boardZ = [this] { return CellAt(0, 0)->view->gameObject().WorldPosition().z; };
    EXPECT_GE(boardZ(), 99) << "the board is put away behind the screen";
    Press(Gameover().btnShowBoard);
    Frame();
    // The screen is made transparent rather than closed, which lets the tap bring it back without
    // opening it again.
    EXPECT_EQ(Gameover().canvasGroup->alpha, 0);
    EXPECT_LT(boardZ(), 99);
    EXPECT_TRUE(Shown(Gameover().btnBackFromBoard));
    EXPECT_FALSE(Shown(Gameover().psRibbons));
    Press(Gameover().btnBackFromBoard);
    Frame();
    EXPECT_EQ(Gameover().canvasGroup->alpha, 1);
    EXPECT_GE(boardZ(), 99);
    EXPECT_FALSE(Shown(Gameover().btnBackFromBoard));
    EXPECT_TRUE(Gameover().IsVisible());
}

}  // namespace
}  // namespace Tessil::Testing
