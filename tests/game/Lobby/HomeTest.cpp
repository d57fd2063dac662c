// The home screen: the wallet's figures, the online button against the
// stored balance, and the title's squeezes and rage.
#include <algorithm>
#include <string>

#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Lobby/LobbyFixture.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

using UI::Views::ViewHome;

class HomeTest : public LobbyFixture {
protected:
    ViewHome& view() { return *scene.interface.home; }
    // Plays the title until it is back at rest.
    void WaitForIdle() {
        for (int i = 0; i < 60 * 20 && view().titleAnimation->currentClip() != ViewHome::kClipIdle; ++i) Frames(1);
    }
};

TEST(ThousandsSeparated, GroupsOfThree) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {999, "999"}, {1234, "1,234"}, {1000000, "1,000,000"}, {-1500, "-1,500"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(UI::Views::ThousandsSeparated(n), text);
}

TEST_F(HomeTest, WalletLabelsFollowTheStore) {
    EXPECT_EQ(view().txtOnlinePrice->text, "40");
    EXPECT_EQ(view().txtCoinBalance->text, "500");
    home.store->SetLocalPlayerBalance(1234);
    EXPECT_EQ(view().txtCoinBalance->text, "1,234");
    EXPECT_EQ(view().wallet->gameObject().localScale.x, 0) << "the wallet waits for the player's profile";
}

TEST_F(HomeTest, OnlineWithoutEnoughCoinsOnlyWarns) {
    home.store->SetLocalPlayerBalance(39);
    Tap(view().btnOnline->gameObject());
    EXPECT_EQ(scene.match->Type(), Match::Types::Hotseat) << "the kind is left alone";
    EXPECT_EQ(CurrentView(), &view());
    EXPECT_EQ(scene.interface.popup->ItemsVisible(), 1);
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), "Online") == sounds.end());

    home.store->SetLocalPlayerBalance(40);
    Tap(view().btnOnline->gameObject());
    EXPECT_EQ(scene.match->Type(), Match::Types::Online);
    EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), "Online") != sounds.end());
}

TEST_F(HomeTest, TenthCountedSqueezeStartsASixPassRageThenTheTitleCalms) {
    for (int tap = 1; tap <= 9; ++tap) {
        view().PlayTitleAnimation();
        view().PlayTitleAnimation();  // while squeezing: ignored
        WaitForIdle();
        ASSERT_EQ(view().TitleClicksAmount(), tap);
    }
    for (const std::string& s : sounds) EXPECT_TRUE(s == "Squeeze1" || s == "Squeeze2") << s;
    EXPECT_EQ(sounds.size(), 9u) << "one sound a counted squeeze";

    sounds.clear();
    view().PlayTitleAnimation();
    EXPECT_EQ(sounds, std::vector<std::string>{"SqueezeRage"});
    int longestRage = 0;
    while (view().titleAnimation->currentClip() != ViewHome::kClipIdle || view().TitleRageCounter() > 0) {
        longestRage = std::max(longestRage, view().TitleRageCounter());
        if (view().TitleRageCounter() > 0) {
            EXPECT_FALSE(view().btnTitle->interactable);
        }
        Frames(1);
        ASSERT_LT(longestRage, 7);
    }
    EXPECT_EQ(longestRage, ViewHome::titleRageCount);
    EXPECT_EQ(view().TitleClicksAmount(), 0);
    EXPECT_TRUE(view().btnTitle->interactable);
}

}  // namespace
}  // namespace Tessil::Testing
