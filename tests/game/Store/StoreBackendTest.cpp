// The store signed in to a real back-end on loopback: the catalog's sections
// and order, purchases and their refusals, the local file of owned items,
// the hourly bonus, and every outcome of the rewarded videos.
#include "game/Store/StoreFixture.h"

namespace Tessil::Testing {
namespace {

using Modules::Store::CatalogItem;

using StoreBackendTest = StoreFixture;

TEST_F(StoreBackendTest, SectionsListIconsFirstCheapestFirstAndABrokenItemStillMakesATile) {
    // The rows go in out of order, so the expected order cannot come from insertion. The broken
    // icon at 70 belongs between the icons at 50 and 100, which shows that bad custom data does
    // not affect its price or place.
    OpenStoreWith({{"icon_100", "Icons", "Zed", 100},
                   {"hat_10", "Hats", "Cap", 10, "{\"eng\":\"Cap\",\"pos\":\"0,0.3\"}"},
                   {"icon_50b", "Icons", "Beta", 50},
                   {"icon_50a", "Icons", "Alpha", 50},
                   {"icon_broken", "Icons", "Broken", 70, "this is not a names record"}});
    ASSERT_EQ(Store().Containers().size(), 2u);
    EXPECT_EQ(Store().Containers()[0]->Id, "Icons");
    EXPECT_EQ(Store().Containers()[0]->txtTitle->text, "Icons");
    EXPECT_EQ(Store().Containers()[1]->Id, "Hats");
    EXPECT_EQ(TileIds(), (std::vector<std::string>{"icon_50a", "icon_50b", "icon_broken", "icon_100", "hat_10"}));
    EXPECT_EQ(TileNamed("hat_10").txtName->text, "Cap");
    EXPECT_EQ(TileNamed("hat_10").txtPrice->text, "10");
    EXPECT_EQ(TileNamed("icon_broken").txtName->text, "Broken") << "the display name stands in for the names record";
    EXPECT_FALSE(StoreView().Loading());
    ASSERT_EQ(errors.size(), 1u) << "one line for the broken item";
    EXPECT_NE(errors[0].find("icon_broken"), std::string::npos) << errors[0];

    // The broken item sells like any other: the store stays usable.
    TapTile("icon_broken");
    EXPECT_TRUE(TileNamed("icon_broken").IsPurchased());
    // 500 less the price of 70.
    EXPECT_EQ(Store().PlayerBalance(), 430);
}

TEST_F(StoreBackendTest, EveryNameOfTheSeededCatalogStaysWithinItsTileInEveryLanguage) {
    // Drawn, so each name has the size it was fitted to.
    withRenderer = true;
    engine.reset();
    OpenStore();
    ASSERT_FALSE(Store().Tiles().empty());
    Modules::ModuleLanguage& language = *scene.language;
    std::vector<std::string> misfits;
    for (size_t i = 0; i < language.languages.size(); ++i) {
        language.SetLanguage(static_cast<int>(i));
        Frames(1);
        for (const auto& tile : Store().Tiles()) {
            engine::Text& name = *tile.view->txtName;
            const engine::Rect rect = engine::RectTransform::FrameOf(name.gameObject()).rect;
            const int asked = name.fontSize;
            name.fontSize = name.renderedFontSize();
            const engine::Vec2 need = name.PreferredSize();
            name.fontSize = asked;
            // Two canvas units are a pixel of rounding at this window's size.
            if (need.x > rect.width + 2 || need.y > rect.height + 2)
                misfits.push_back(language.ActiveLanguage().shortCode + ": " + name.text + " needs " +
                                  std::to_string(static_cast<int>(need.x)) + "x" + std::to_string(static_cast<int>(need.y)));
        }
    }
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

TEST_F(StoreBackendTest, APurchaseIsTheServersAndItsRefusalsShowTheServersBalance) {
    OpenStoreWith({{"icon_a", "Icons", "A", 300}, {"icon_b", "Icons", "B", 150}, {"hat_c", "Hats", "C", 600}});
    std::vector<std::string> completed;
    // Collects each completed purchase. The list must still hold just icon_a at the end, after two
    // refusals by the server.
    Store().OnVirtualPurchaseCompleted.Subscribe([&](const CatalogItem& item) { completed.push_back(item.ItemId); });

    TapTile("icon_a");
    EXPECT_TRUE(TileNamed("icon_a").IsPurchased());
    // 500 less 300. The module, the database and the label on screen are each checked, since each
    // could lag behind the others.
    EXPECT_EQ(Store().PlayerBalance(), 200);
    EXPECT_EQ(ServerCoins(), 200);
    EXPECT_EQ(completed, std::vector<std::string>{"icon_a"});
    EXPECT_EQ(StoreView().txtBalance->text, "200");
    EXPECT_EQ(Store().LoadPurchasedItems(), std::vector<std::string>{"icon_a"});

    // Owned: a tap only says so.
    TapTile("icon_a");
    EXPECT_EQ(LastNotice(), "New icon unlocked!");
    EXPECT_EQ(ServerCoins(), 200);

    // Too few coins by the local figure: nothing is asked.
    TapTile("hat_c");
    EXPECT_EQ(LastNotice(), "Not enough coins!");
    EXPECT_FALSE(TileNamed("hat_c").IsPurchased());

    // A stale local figure that looks rich enough: the server refuses and its balance shows.
    engine->FindService<engine::Prefs>()->SetInt("PlayerBalance", 5000);
    // The false 5000 gets past the local check against 600, so the request reaches the server,
    // which still holds 200. The refusal must also replace the false figure with the real one.
    TapTile("hat_c");
    EXPECT_EQ(LastNotice(), "Not enough coins!");
    EXPECT_FALSE(TileNamed("hat_c").IsPurchased());
    EXPECT_EQ(Store().PlayerBalance(), 200);
    EXPECT_EQ(ServerCoins(), 200);

    // Bought elsewhere meanwhile (another device of the account): the server refuses, takes nothing,
    // and the tile ends up marked.
    const auto bought = CallAsPlayer("PurchaseItem", {{"itemId", "icon_b"}, {"price", 150}, {"currency", "CO"}});
    ASSERT_TRUE(bought.contains("Items")) << bought.dump();
    // The other device left 200 less 150, or 50 coins, on the server. The local figure is raised
    // so that the price of 150 passes the local check and the server has to answer.
    engine->FindService<engine::Prefs>()->SetInt("PlayerBalance", 5000);
    TapTile("icon_b");
    EXPECT_TRUE(TileNamed("icon_b").IsPurchased());
    // Still 50: the item is marked as owned without a second charge.
    EXPECT_EQ(ServerCoins(), 50);
    EXPECT_EQ(Store().PlayerBalance(), 50);
    EXPECT_EQ(completed, std::vector<std::string>{"icon_a"}) << "nothing new was granted";
    EXPECT_EQ(OwnedOnServer(), (std::vector<std::string>{"icon_a", "icon_b"}));
}

// Each round plants a bad file, starts the game on it and expects the server's inventory to win.
// The data directory stays the same across rounds, while the engine and the server are new.
TEST_F(StoreBackendTest, ThePurchasedFileIsAHintThatTheInventoryRewrites) {
    // A file left from before, listing an item the account never bought, and a damaged one.
    for (const std::string text : {"{\"list\": [\"icon_a\", \"icon_a\"]}", "not json at all"}) {
        SCOPED_TRACE(text);
        // The game must be gone before the file is written, so that the next start finds the
        // planted text.
        engine.reset();
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before the game starts.
        std::ofstream(std::filesystem::path(dataDir.path()) / "purchased.txt") << text;
        OpenStoreWith({{"icon_a", "Icons", "A", 100}, {"icon_b", "Icons", "B", 100}});
        EXPECT_EQ(Store().LoadPurchasedItems(), std::vector<std::string>{}) << "rewritten from the fresh inventory";
        EXPECT_FALSE(TileNamed("icon_a").IsPurchased());
        TapTile("icon_b");
        // The second tap falls on an item already owned and must not add its id to the file again.
        TapTile("icon_b");
        EXPECT_EQ(Store().LoadPurchasedItems(), std::vector<std::string>{"icon_b"}) << "no id twice";
        engine.reset();  // before its back-end, which would wait its connections out
        // A new server has no purchases, so the next round can again expect an empty list and buy
        // icon_b.
        server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite);
    }
}

// Claims once, then tries too early through the button and again through a direct script call. The
// time setting is in minutes, so 60 gives a count-down of 3600 seconds, and the reward adds 20 to
// the starting 500.
TEST_F(StoreBackendTest, TheBonusFollowsTheServersClockAndRefusesEarlyClaims) {
    const std::string period = "{\"time\":60,\"reward\":20}";
    // Set before the store opens, so that the game reads this period when it starts.
    SetTitle("hourly_bonus", &period);
    OpenStore();
    ASSERT_TRUE(Store().HourlyBonusData());
    EXPECT_EQ(Store().HourlyBonusData()->time, 60);
    EXPECT_LE(Store().BonusTimeLeft(), 0) << "a new account may claim at once";
    EXPECT_EQ(StoreView().txtBonusTimeLeft->text, "Ready!");
    EXPECT_TRUE(StoreView().btnBonus->interactable);

    Tap(StoreView().btnBonus->gameObject());
    // Checked before Settle, so the restart does not depend on the server's answer having been
    // handled.
    EXPECT_NEAR(Store().BonusTimeLeft(), 3600, 1) << "the count-down restarts at once";
    EXPECT_EQ(scene.effects->BurstsPlaying(), 1);
    Settle();
    Wait(1.5);  // the balance counts up
    EXPECT_EQ(Store().PlayerBalance(), 520);
    EXPECT_EQ(ServerCoins(), 520);

    // Early: the wait is shown and nothing is asked.
    Wait(1);
    // The button still answers while the bonus is not ready, but only with a notice.
    Tap(StoreView().btnBonus->gameObject());
    Settle();
    const std::string shown = StoreView().txtBonusTimeLeft->text;  // hh:mm:ss only from an hour on
    // A few seconds after the claim the label reads something like 59:57. Matching only the front
    // part allows any value from 59:50 to 59:59, so small differences in timing do not matter.
    EXPECT_EQ(shown.rfind("59:5", 0), 0u) << shown;
    EXPECT_EQ(LastNotice(), "Next bonus in " + shown);
    EXPECT_EQ(ServerCoins(), 520);
    EXPECT_EQ(scene.interface.home->txtBonusTimeLeft->text, shown) << "the home screen counts the same";

    // A pause of the app: no frame runs, the clock does.
    const double before = Store().BonusTimeLeft();
    // The clock jumps 600 seconds but only one frame follows. A count-down that added up frame
    // times would miss nearly all of the jump.
    engine->manualClock()->Advance(600);
    Frames(1);
    EXPECT_NEAR(Store().BonusTimeLeft(), before - 600, 0.1);
    Wait(1.1);
    // Ten minutes less than before, so 59:5x has become 49:5x.
    EXPECT_EQ(StoreView().txtBonusTimeLeft->text.rfind("49:5", 0), 0u) << StoreView().txtBonusTimeLeft->text;

    // The server refuses an early claim too, whatever the game thinks.
    std::string refusal;
    // This goes round the store's own check, so the refusal can come only from the server. Writing
    // "paid" on success ends the wait as well and makes the comparison below fail with a clear
    // word.
    Client().ExecuteScript("GetHourlyBonus", nlohmann::json::object(), [&](const nlohmann::json&) { refusal = "paid"; },
                           [&](const platform::BackendError& e) { refusal = e.name; });
    RunUntil([&] { return !refusal.empty(); });
    EXPECT_EQ(refusal, "BonusNotReady");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// One way a rewarded video can go, with what must follow. Playing and paying are separate because
// a skipped video plays but earns nothing. The button stays usable after a failed video and is
// disabled only when no video is ready.
struct VideoCase {
    const char* name;
    const char* setting;  // --videos
    bool closeEarly;
    bool pays;
    bool plays;
    bool tappableAfter;
};

TEST_F(StoreBackendTest, OnlyAStoreVideoWatchedToTheEndPays) {
    const VideoCase cases[] = {
        {"finished", "all", false, true, true, true},
        {"skipped", "all", true, false, true, true},
        {"failed", "rewardedVideo=broken", false, false, false, true},
        {"none ready", "none", false, false, false, false},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine goes before the server it is connected to. Fresh ones also reset the balance
        // to 500 and the count of shown videos to 0 for each case.
        engine.reset();
        server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite);
        // Set before OpenStore, because the start of the game runs it and the store must find the
        // videos already configured.
        beforeScene = [&] { engine->Get<platform::VideoAds>().Configure(*platform::VideoAds::ParseSettings(c.setting)); };
        OpenStore();
        Tap(StoreView().btnWatchAds->gameObject());
        EXPECT_EQ(Video().IsPlaying(), c.plays);
        // A broken video does not count as shown, just like one that was never ready.
        EXPECT_EQ(engine->Get<platform::VideoAds>().ShownCount(), c.plays ? 1 : 0);
        if (c.closeEarly) {
            Wait(1);
            Tap(Video().btnClose->gameObject());
        } else {
            // Half a second past the end, so the video finishes by itself. The cases where nothing
            // plays wait as well, to show that no coins turn up late.
            Wait(Video().duration + 0.5);
        }
        Settle();
        EXPECT_FALSE(Video().IsPlaying());
        // A video watched to the end pays 20 coins; the other three cases leave the 500 untouched.
        EXPECT_EQ(Store().PlayerBalance(), c.pays ? 520 : 500);
        EXPECT_EQ(ServerCoins(), c.pays ? 520 : 500);
        EXPECT_EQ(StoreView().btnWatchAds->interactable, c.tappableAfter);
        // Cleared so that a later start does not run this case's setup.
        beforeScene = nullptr;
    }
}

TEST_F(StoreBackendTest, AComputerMatchOffersNoExtraCoinsVideo) {
    OpenStore();
    auto map = std::make_unique<Modules::Maps::Map>("test", Modules::Maps::Map::Types::Squares,
                                                    Modules::Maps::Vector2{0, 0}, "", "1-2");
    scene.match->SetTypeAI();
    scene.maps->SelectMap(map.get());
    Frames(1);
    scene.board->CellAt({0, 0})->view->Click();
    scene.board->CellAt({1, 0})->view->Click();
    Wait(2);
    Settle();
    auto& gameover = *scene.interface.gameover;
    ASSERT_EQ(CurrentView(), &gameover);
    EXPECT_EQ(Store().PlayerBalance(), 540) << "the match's own reward is paid";
    Wait(1);
    EXPECT_EQ(gameover.txtCoinsReward->text, "+40");
    // The video of the extra coins belongs to paid online matches (the two-player run plays one).
    EXPECT_FALSE(gameover.btnMoreCoins->gameObject().activeSelf()) << "a free match with a video ready";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Tessil::Testing
