// The wallet's local copy: stored values with their defaults, and the one
// way the balance changes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Storage/Prefs.h"
#include "game/Match/GameFixture.h"
#include "Modules/Store/MatchReward.h"
#include "Modules/Store/ModuleStore.h"

namespace Tessil::Modules {
namespace {

// Checks the wallet's stored figures with no back-end: a ModuleStore on a manually run engine
// reads and writes a Prefs file in a temporary directory, so each test starts with nothing stored.
// A test calls the store directly or writes the Prefs first, then compares the stored values with
// the events it collected. The table test at the end needs no store. It checks the two free
// functions that decide whether the end of a match asks for a reward and which amount the screen
// shows.
class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        // The service is in place before the store component is created. Test and store share this
        // one instance, so a value written by one is read by the other.
        prefs = &engine->AddService<engine::Prefs>(dir.path() / "prefs.json");
        store = &engine->CreateObject("Store").AddComponent<ModuleStore>();
    }
    // Declared before the engine and so destroyed after it: the directory outlives the Prefs that
    // write into it.
    Testing::TempDir dir;
    std::unique_ptr<engine::Engine> engine;
    engine::Prefs* prefs = nullptr;
    ModuleStore* store = nullptr;
};

TEST_F(WalletTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(store->PlayerBalance(), 500);
    EXPECT_EQ(store->OnlineEntryPrice(), 40);
    EXPECT_EQ(store->WinReward(), 40);
    EXPECT_EQ(store->LoseReward(), 25);
    EXPECT_EQ(store->LoseAiReward(), 5);
    EXPECT_TRUE(store->CanAffordOnlineMatch());
}

TEST_F(WalletTest, BalanceChangeIsStoredAndAnnouncedWithOldAndNew) {
    std::vector<std::pair<int, int>> seen;
    store->OnBalanceSet.Subscribe([&](ModuleStore*, const OnBalanceSetHandler& e) { seen.emplace_back(e.Old, e.New); });
    store->SetLocalPlayerBalance(1234);
    store->SetLocalPlayerBalance(39);
    EXPECT_EQ(prefs->GetInt("PlayerBalance", 0), 39);
    // The first pair starts at 500, the default balance, because nothing was stored; the second
    // starts where the first ended.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{500, 1234}, {1234, 39}}));
    // One coin short of the stored price.
    EXPECT_FALSE(store->CanAffordOnlineMatch());
    // 40 equals the default price, so an exact balance is enough.
    store->SetLocalPlayerBalance(40);
    EXPECT_TRUE(store->CanAffordOnlineMatch());
}

TEST_F(WalletTest, InitAnnouncesTheStoredPriceOnce) {
    prefs->SetInt("EntryPrice", 75);
    std::vector<int> prices;
    store->OnEntryPriceSet.Subscribe([&](int price) { prices.push_back(price); });
    store->Init();
    // A second Init must stay silent, or the list would hold 75 twice.
    store->Init();
    EXPECT_EQ(prices, std::vector<int>{75});
}

}  // namespace
}  // namespace Tessil::Modules

namespace Tessil::Modules::Store {
namespace {

TEST(MatchReward, WhichEndsAskAndWhatTheScreenShows) {
    using Types = Match::Types;
    // In order: a win, a lost online match, a lost match against the computer.
    const RewardAmounts amounts{40, 25, 5};
    const struct {
        Types kind;
        bool won, canceled, asks;
        int shown;  // when it asks
    } cases[] = {
        {Types::AI, true, false, true, 40},
        {Types::AI, false, false, true, 5},       // a lost match against the computer
        {Types::Online, false, false, true, 25},  // a lost online match
        {Types::Online, true, false, true, 40},
        {Types::Online, true, true, true, 40},    // the other side left
        {Types::Online, false, true, false, 0},   // the player left
        {Types::AI, false, true, false, 0},
        {Types::Hotseat, true, false, false, 0},
        {Types::Hotseat, false, false, false, 0},
        {Types::Tutorial, true, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Utils::EnumName(c.kind) << (c.won ? " won" : " lost")
                                          << (c.canceled ? " cancelled" : ""));
        EXPECT_EQ(AsksMatchReward(c.kind, c.won, c.canceled), c.asks);
        // For rows that do not ask, the 0 in the table is only a filler and is not compared.
        if (c.asks) {
            EXPECT_EQ(ShownMatchReward(amounts, c.kind, c.won, c.canceled), c.shown);
        }
    }
}

}  // namespace
}  // namespace Tessil::Modules::Store
