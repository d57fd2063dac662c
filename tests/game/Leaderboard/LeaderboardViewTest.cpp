// The leaderboard screen as the module fills it: lines in order with their
// places, cups and stripes, the player's own line, and the loading and
// failed states, in the whole game scene. Renders go to ui-out/leaderboard/.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/ModuleLeaderboard.h"
#include "UI/Tab.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewLeaderboard.h"

namespace Tessil::Testing {
namespace {

using Modules::LeaderboardEntry;
using UI::Views::ViewLeaderboard;

// Drives the screen through the module's SetView(), so these tests need no back-end to fill the
// list.
class LeaderboardViewTest : public LobbyFixture {
protected:
    ViewLeaderboard& view() { return *scene.interface.leaderboard; }
    Modules::ModuleLeaderboard& module() { return *home.leaderboard; }
    // Positions count from 0 and the rank falls by 7 a line: 100, 93, 86, 79 and so on. It would
    // turn negative from the sixteenth entry, so keep n at 15 or less where ranks should be
    // positive.
    static std::vector<LeaderboardEntry> Players(int n) {
        std::vector<LeaderboardEntry> entries;
        for (int i = 0; i < n; ++i)
            entries.push_back({"id" + std::to_string(i), "Player " + std::to_string(i), "", i, 100 - 7 * i});
        return entries;
    }
};

// The five lines cover both sides of the limit of three for place images, and the zero rank in
// second place separates having an image from having a cup.
TEST_F(LeaderboardViewTest, LinesShowPlaceNameRankAndCupsOnlyForTheFirstThreeWithARank) {
    std::vector<LeaderboardEntry> entries = Players(5);
    entries[1].StatValue = 0;  // a fresh player in second place has no cup
    // The own entry has position 17, far outside the five lines, so its line must use its own
    // position: 17 from zero is shown as "18".
    module().SetView(entries, LeaderboardEntry{"me", "Mia", "", 17, 3}, 10);

    // Stops here on a wrong count, because the loop indexes five items.
    ASSERT_EQ(view().Items().size(), 5u);
    EXPECT_FALSE(view().Loading());
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const UI::Views::Leaderboard::ItemView& line = *view().Items()[i];
        EXPECT_TRUE(line.gameObject().activeSelf());
        EXPECT_EQ(line.txtPlace->text, std::to_string(i + 1));
        EXPECT_EQ(line.txtName->text, entries[i].DisplayName);
        EXPECT_EQ(line.txtRank->text, std::to_string(entries[i].StatValue));
        EXPECT_EQ(line.imgPlace->enabled(), i < 3) << "the place image is there for the first three";
        // The second line keeps its image enabled but without a sprite, since its rank was set to
        // 0; the fourth and fifth have no sprite because of their place.
        EXPECT_EQ(line.imgPlace->sprite != nullptr, i == 0 || i == 2) << "a cup only with a rank above 0";
        EXPECT_NEAR(line.imgBg->color.a, i % 2 == 1 ? 0.17f : 0.0f, 1e-4) << "every other line semidark";
    }
    const UI::Views::Leaderboard::ItemView& own = *view().personalItem;
    EXPECT_TRUE(own.gameObject().activeSelf());
    EXPECT_EQ(own.txtPlace->text, "18");
    EXPECT_EQ(own.txtName->text, "Mia (you)");
    EXPECT_EQ(own.txtRank->text, "3");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Two fills in the same frame test the replacing of lines, and the second has more players than
// its limit of 3. With neither an own entry nor statistics, the player's line must stay hidden.
TEST_F(LeaderboardViewTest, AFreshFillReplacesTheLinesAndTheCapCutsTheList) {
    module().SetView(Players(8), std::nullopt, 10);
    module().SetView(Players(8), std::nullopt, 3);
    Frames(1);  // the old lines go at the end of the frame
    EXPECT_EQ(view().Items().size(), 3u);
    int lines = 0;
    // Counts the children of the content object as well as Items(), which would not show old lines
    // that were dropped from the list but left in the scene.
    for (const engine::GameObject* child : view().content->gameObject().children())
        if (!child->IsDestroyed()) ++lines;
    EXPECT_EQ(lines, 3) << "no line of the first fill is left behind";
    EXPECT_FALSE(view().personalItem->gameObject().activeSelf()) << "no own entry and no statistics: no line";
}

TEST_F(LeaderboardViewTest, WithoutItsOwnEntryThePlayersLineComesFromTheStatistics) {
    // Like an entry's position, "pos" counts from 0, so 40 must be shown as place 41. The
    // statistics are in place before the fill that has to fall back on them.
    module().LocalStats = Modules::ModuleLeaderboard::Stats{{"rank", 21}, {"pos", 40}};
    module().SetView(Players(2), std::nullopt, 10);
    ASSERT_TRUE(view().personalItem->gameObject().activeSelf());
    EXPECT_EQ(view().personalItem->txtPlace->text, "41");
    EXPECT_EQ(view().personalItem->txtRank->text, "21");
}

TEST_F(LeaderboardViewTest, FailingShowsWhyAndRetryAsksAgain) {
    // Filled first, so that the empty list after SetFailed() proves the lines were removed rather
    // than never made.
    module().SetView(Players(3), std::nullopt, 10);
    view().SetFailed();
    EXPECT_TRUE(view().Failed());
    EXPECT_TRUE(view().failed->activeSelf());
    EXPECT_TRUE(view().Items().empty());
    int retries = 0;
    view().OnRetryClicked.Subscribe([&] { ++retries; });
    // The view has to be on screen before its retry button can be tapped; the handler is
    // subscribed beforehand.
    scene.interface.views->ShowView(&view());
    Frames(2);
    Tap(view().btnRetry->gameObject());
    EXPECT_GE(retries, 1);
    // Recovery needs no separate reset call: filling the list is enough to hide the failed panel.
    module().SetView(Players(3), std::nullopt, 10);
    EXPECT_FALSE(view().failed->activeSelf()) << "a list that arrives ends the failed state";
}

// Goes through a real tap on the tab instead of ShowView(), so the link between tab and screen is
// tested too.
TEST_F(LeaderboardViewTest, TheLeaderboardTabOpensTheScreen) {
    UI::Tab* tab = scene.interface.tabLeaderboard;
    ASSERT_TRUE(tab->gameObject().activeInHierarchy());
    Tap(tab->gameObject());
    EXPECT_EQ(CurrentView(), &view());
    EXPECT_TRUE(view().failed->activeInHierarchy()) << "offline, the screen says it cannot load";
}

// The language code serves three purposes: it starts the scene, ends the picture's file name and
// names the test case.
struct Shot {
    const char* language;
};

class LeaderboardScreenshotTest : public LeaderboardViewTest, public ::testing::WithParamInterface<Shot> {
protected:
    // The renderer flag must be set before Start(), which builds the scene at 540 by 960 in the
    // language of the parameter.
    void SetUp() override {
        withRenderer = true;
        Start(540, 960, GetParam().language);
    }
    void Save(const std::string& name) {
        // Creating a folder that already exists is no error, so each picture can ask for it. The
        // path is relative to the working directory.
        std::filesystem::create_directories("ui-out/leaderboard");
        EXPECT_TRUE(engine->Get<engine::Window>().SaveScreenshot("ui-out/leaderboard/" + name + "_" +
                                                                 GetParam().language + ".png"));
    }
};

TEST_P(LeaderboardScreenshotTest, FilledAndFailed) {
    scene.interface.views->ShowView(&view());
    Wait(0.5);
    Save("failed");
    std::vector<LeaderboardEntry> entries = Players(10);
    // An overlong name, to show in the picture how the line copes with it.
    entries[0].DisplayName = "Wiremu Kupenga-Hohepa the Longest Named";
    entries[3].PlayFabId = "me";
    entries[3].DisplayName = "Mia";
    module().SetView(entries, LeaderboardEntry{"me", "Mia", "", 3, 79}, 10);
    Wait(0.5);
    Save("filled");
}

// Test names may hold only letters, digits and underscores, so a language code added here must
// keep to those.
INSTANTIATE_TEST_SUITE_P(Languages, LeaderboardScreenshotTest, ::testing::Values(Shot{"eng"}, Shot{"jpn"}),
                         [](const auto& param) { return std::string(param.param.language); });

}  // namespace
}  // namespace Tessil::Testing
