// The store signed in to a real back-end on loopback: the catalog's sections
// and order, purchases and their refusals, the local file of owned items,
// the hourly bonus, and every outcome of the rewarded videos.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Storage/Prefs.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Board/Cells/Cell.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Maps/Map.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleEffects.h"
#include "Modules/Store/ModuleStore.h"
#include "Modules/UI/ModuleView.h"
#include "Modules/UI/ModuleDialog.h"
#include "platform/Ads/VideoAds.h"
#include "services/backend/Wallet.h"
#include "UI/Views/Store/ContainerView.h"
#include "UI/Views/Store/ItemView.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"
#include "UI/Views/ViewStore.h"
#include "UI/Views/ViewVideo.h"

namespace Tessil::Testing {
namespace {

using Modules::Store::CatalogItem;

class StoreBackendTest : public SignedInFixture {
protected:
    Modules::ModuleStore& Store() { return *home.store; }
    UI::Views::ViewStore& StoreView() { return *Store().View(); }
    UI::Views::ViewVideo& Video() { return *scene.interface.Get<UI::Views::ViewVideo>(); }

    // The game on the store screen, signed in, with the server's catalog replaced by `items`
    // (id, class, name, price, custom data).
    struct Row {
        std::string id, itemClass, name;
        long long price;
        std::string customData = "{\"eng\":\"x\"}";
    };
    void OpenStoreWith(const std::vector<Row>& items) {
        server->db().InTransaction([&](soci::session& sql) {
            sql << "DELETE FROM catalog_items";
            for (const Row& r : items)
                sql << "INSERT INTO catalog_items (item_id, item_class, display_name, price, custom_data) "
                       "VALUES (:i, :c, :n, :p, :d)",
                    soci::use(r.id), soci::use(r.itemClass), soci::use(r.name), soci::use(r.price), soci::use(r.customData);
        });
        OpenStore();
    }
    void OpenStore() {
        StartPointed();
        SignIn();
        // A later launch shows the back-end's news first; the player closes it.
        for (UI::Dialog* dialog : std::vector<UI::Dialog*>(scene.interface.dialogs->VisibleDialogs())) dialog->Hide();
        scene.interface.views->ShowView(&StoreView());
        Settle();
        Frames(2);
    }
    std::vector<std::string> TileIds() {
        std::vector<std::string> ids;
        for (const auto& tile : Store().Tiles()) ids.push_back(tile.item.ItemId);
        return ids;
    }
    UI::Views::Store::ItemView& TileNamed(const std::string& id) {
        for (const auto& tile : Store().Tiles())
            if (tile.item.ItemId == id) return *tile.view;
        ADD_FAILURE() << "no tile " << id;
        return *Store().Tiles().front().view;
    }
    void TapTile(const std::string& id) {
        Tap(TileNamed(id).gameObject());
        Settle();
    }
    std::string LastNotice() {
        const auto& notices = scene.interface.popup->gameObject().children();
        if (notices.empty()) return "";
        return notices.back()->GetComponentInChildren<engine::Text>()->text;
    }
    long long ServerCoins() {
        long long coins = -1;
        server->db().InTransaction([&](soci::session& sql) {
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(Network().PlayerID()), soci::into(coins);
        });
        return coins;
    }
    std::vector<std::string> OwnedOnServer() {
        std::vector<std::string> ids(10);
        server->db().InTransaction([&](soci::session& sql) {
            sql << "SELECT item_id FROM inventory WHERE player_id = :p ORDER BY item_id", soci::use(Network().PlayerID()),
                soci::into(ids);
        });
        return ids;
    }
    // A call of the game's own account, made beside the game (another device of the account).
    nlohmann::json CallAsPlayer(const std::string& operation, const nlohmann::json& body) {
        std::optional<nlohmann::json> answer;
        Client().Call(operation, body, [&](const nlohmann::json& data) { answer = data; },
                      [&](const platform::BackendError& e) { answer = nlohmann::json{{"error", e.name}}; });
        RunUntil([&] { return answer.has_value(); });
        return answer.value_or(nlohmann::json());
    }
};

TEST_F(StoreBackendTest, SectionsListIconsFirstCheapestFirstAndABrokenItemStillMakesATile) {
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
    EXPECT_EQ(Store().PlayerBalance(), 430);
}

TEST_F(StoreBackendTest, APurchaseIsTheServersAndItsRefusalsShowTheServersBalance) {
    OpenStoreWith({{"icon_a", "Icons", "A", 300}, {"icon_b", "Icons", "B", 150}, {"hat_c", "Hats", "C", 600}});
    std::vector<std::string> completed;
    Store().OnVirtualPurchaseCompleted.Subscribe([&](const CatalogItem& item) { completed.push_back(item.ItemId); });

    TapTile("icon_a");
    EXPECT_TRUE(TileNamed("icon_a").IsPurchased());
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
    TapTile("hat_c");
    EXPECT_EQ(LastNotice(), "Not enough coins!");
    EXPECT_FALSE(TileNamed("hat_c").IsPurchased());
    EXPECT_EQ(Store().PlayerBalance(), 200);
    EXPECT_EQ(ServerCoins(), 200);

    // Bought elsewhere meanwhile (another device of the account): the server refuses, takes nothing,
    // and the tile ends up marked.
    const auto bought = CallAsPlayer("PurchaseItem", {{"itemId", "icon_b"}, {"price", 150}, {"currency", "CO"}});
    ASSERT_TRUE(bought.contains("Items")) << bought.dump();
    engine->FindService<engine::Prefs>()->SetInt("PlayerBalance", 5000);
    TapTile("icon_b");
    EXPECT_TRUE(TileNamed("icon_b").IsPurchased());
    EXPECT_EQ(ServerCoins(), 50);
    EXPECT_EQ(Store().PlayerBalance(), 50);
    EXPECT_EQ(completed, std::vector<std::string>{"icon_a"}) << "nothing new was granted";
    EXPECT_EQ(OwnedOnServer(), (std::vector<std::string>{"icon_a", "icon_b"}));
}

TEST_F(StoreBackendTest, ThePurchasedFileIsAHintThatTheInventoryRewrites) {
    // A file left from before, listing an item the account never bought, and a damaged one.
    for (const std::string text : {"{\"list\": [\"icon_a\", \"icon_a\"]}", "not json at all"}) {
        SCOPED_TRACE(text);
        engine.reset();
        std::ofstream(std::filesystem::path(dataDir.path()) / "purchased.txt") << text;
        OpenStoreWith({{"icon_a", "Icons", "A", 100}, {"icon_b", "Icons", "B", 100}});
        EXPECT_EQ(Store().LoadPurchasedItems(), std::vector<std::string>{}) << "rewritten from the fresh inventory";
        EXPECT_FALSE(TileNamed("icon_a").IsPurchased());
        TapTile("icon_b");
        TapTile("icon_b");
        EXPECT_EQ(Store().LoadPurchasedItems(), std::vector<std::string>{"icon_b"}) << "no id twice";
        engine.reset();  // before its back-end, which would wait its connections out
        server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite);
    }
}

TEST_F(StoreBackendTest, TheBonusFollowsTheServersClockAndRefusesEarlyClaims) {
    const std::string period = "{\"time\":60,\"reward\":20}";
    SetTitle("hourly_bonus", &period);
    OpenStore();
    ASSERT_TRUE(Store().HourlyBonusData());
    EXPECT_EQ(Store().HourlyBonusData()->time, 60);
    EXPECT_LE(Store().BonusTimeLeft(), 0) << "a new account may claim at once";
    EXPECT_EQ(StoreView().txtBonusTimeLeft->text, "Ready!");
    EXPECT_TRUE(StoreView().btnBonus->interactable);

    Tap(StoreView().btnBonus->gameObject());
    EXPECT_NEAR(Store().BonusTimeLeft(), 3600, 1) << "the count-down restarts at once";
    EXPECT_EQ(scene.effects->BurstsPlaying(), 1);
    Settle();
    Wait(1.5);  // the balance counts up
    EXPECT_EQ(Store().PlayerBalance(), 520);
    EXPECT_EQ(ServerCoins(), 520);

    // Early: the wait is shown and nothing is asked.
    Wait(1);
    Tap(StoreView().btnBonus->gameObject());
    Settle();
    const std::string shown = StoreView().txtBonusTimeLeft->text;  // hh:mm:ss only from an hour on
    EXPECT_EQ(shown.rfind("59:5", 0), 0u) << shown;
    EXPECT_EQ(LastNotice(), "Next bonus in " + shown);
    EXPECT_EQ(ServerCoins(), 520);
    EXPECT_EQ(scene.interface.home->txtBonusTimeLeft->text, shown) << "the home screen counts the same";

    // A pause of the app: no frame runs, the clock does.
    const double before = Store().BonusTimeLeft();
    engine->manualClock()->Advance(600);
    Frames(1);
    EXPECT_NEAR(Store().BonusTimeLeft(), before - 600, 0.1);
    Wait(1.1);
    EXPECT_EQ(StoreView().txtBonusTimeLeft->text.rfind("49:5", 0), 0u) << StoreView().txtBonusTimeLeft->text;

    // The server refuses an early claim too, whatever the game thinks.
    std::string refusal;
    Client().ExecuteScript("GetHourlyBonus", nlohmann::json::object(), [&](const nlohmann::json&) { refusal = "paid"; },
                           [&](const platform::BackendError& e) { refusal = e.name; });
    RunUntil([&] { return !refusal.empty(); });
    EXPECT_EQ(refusal, "BonusNotReady");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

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
        engine.reset();
        server = std::make_unique<services::testing::TestBackend>(services::testing::Storage::Sqlite);
        beforeScene = [&] { engine->Get<platform::VideoAds>().Configure(*platform::VideoAds::ParseSettings(c.setting)); };
        OpenStore();
        Tap(StoreView().btnWatchAds->gameObject());
        EXPECT_EQ(Video().IsPlaying(), c.plays);
        EXPECT_EQ(engine->Get<platform::VideoAds>().ShownCount(), c.plays ? 1 : 0);
        if (c.closeEarly) {
            Wait(1);
            Tap(Video().btnClose->gameObject());
        } else {
            Wait(Video().duration + 0.5);
        }
        Settle();
        EXPECT_FALSE(Video().IsPlaying());
        EXPECT_EQ(Store().PlayerBalance(), c.pays ? 520 : 500);
        EXPECT_EQ(ServerCoins(), c.pays ? 520 : 500);
        EXPECT_EQ(StoreView().btnWatchAds->interactable, c.tappableAfter);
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
