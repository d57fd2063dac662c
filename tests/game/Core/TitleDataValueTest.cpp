// Whole numbers read from the back-end's title data: a bad value keeps the one in force and is
// logged once, naming its key, whichever module reads it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Match/GameFixture.h"
#include "Modules/ModuleMain.h"
#include "Modules/Store/ModuleStore.h"
#include "Utils/TitleDataValue.h"

namespace Tessil::Testing {
namespace {

// Blanks and line ends around the number are dropped, and one sign may lead it. Anything else
// rejects the whole text instead of giving the part that could be read, so "12abc" is not 12.
TEST(TitleDataValue, ParsesPlainDecimalIntegersOnly) {
    struct Case {
        const char* text;
        // Empty when the text must be refused, written as {} in the table.
        std::optional<int> expected;
    };
    // 2147483647 is the largest int and is accepted; 2147483648 is refused, neither wrapped to a
    // negative number nor clamped.
    const Case cases[] = {
        {"30", 30},       {"0", 0},           {"-7", -7},       {"+5", 5},         {" 12\r\n", 12},
        {"", {}},         {"  ", {}},         {"abc", {}},      {"12abc", {}},     {"1.5", {}},
        {"0x10", {}},     {"1e3", {}},        {"+-3", {}},      {"- 3", {}},       {"2147483647", 2147483647},
        {"2147483648", {}}, {"-99999999999", {}}, {"1 2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::ParseWholeNumber(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(Utils::ParseWholeNumber("7", 1, 6), std::nullopt) << "out of range";
    // Both bounds belong to the range: with 1 to 6, 6 passes and 7 above does not.
    EXPECT_EQ(Utils::ParseWholeNumber("6", 1, 6), 6);
}

TEST(TitleDataValue, BadValueKeepsTheOneInForceAndNamesItsKey) {
    std::vector<std::string> errors;
    const auto error = [&](const std::string& e) { errors.push_back(e); };
    // Serves as both the value in force and the output: it is written only when ReadTitleInt
    // returns true.
    int value = 30;
    EXPECT_FALSE(Utils::ReadTitleInt({}, "online_move_time", value, error));
    EXPECT_EQ(value, 30);
    EXPECT_TRUE(errors.empty()) << "an absent key is the reader's business";

    EXPECT_FALSE(Utils::ReadTitleInt({{"online_move_time", "thirty"}}, "online_move_time", value, error));
    EXPECT_EQ(value, 30);
    // An ASSERT, because the next lines read errors[0], which must not be touched when the vector
    // is empty.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("online_move_time"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("thirty"), std::string::npos) << errors[0];

    errors.clear();
    // 5000 nines overflow an int, so the text counts as a bad value, and the error may quote only
    // a part of it.
    EXPECT_FALSE(Utils::ReadTitleInt({{"k", std::string(5000, '9')}}, "k", value, error));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].size(), 200u) << "a huge value is not copied into the log whole";

    EXPECT_TRUE(Utils::ReadTitleInt({{"online_move_time", "45"}}, "online_move_time", value, error));
    EXPECT_EQ(value, 45);
}

// Every module's reader, through the title data as the back-end hands it over.
class TitleDataReaders : public GameFixture {
protected:
    // The base SetUp has to run first, as scene is used right after it. The first copy sets
    // ai_level to 2, which the first case below expects to find in force.
    void SetUp() override {
        GameFixture::SetUp();
        // The readers that asked at start-up wait for the first copy; they get a sound one here,
        // so each case below meets only the reader it calls.
        scene.main->SetTitleData({{"ai_level", "2"}});
        // Drops whatever start-up and the first copy logged, so later counts begin at zero.
        errors.clear();
    }
};

TEST_F(TitleDataReaders, EachKeepsItsValueOnABadOneAndLogsOnce) {
    Modules::ModuleStore& store = *scene.home.store;
    struct Case {
        const char* key;
        // Some readers take the data as an argument. Those of the store read it from the main
        // module, so their cases call SetTitleData first.
        std::function<void(const Modules::ModuleMain::TitleData&)> read;
        std::function<int()> current;
        int before;  // the value in force
        const char* bad;
        const char* good;
        int goodValue;
    };
    // The rows share one scene and must stay in this order, since each good value becomes the next
    // row's starting point: ai_level goes from 2 to 4 to 1, entry_price from 40 to 60 to 35. The
    // bad texts go beyond syntax: "40" for ai_level, "0" and "-5" are proper whole numbers that
    // are refused for their size.
    const Case cases[] = {
        {"ai_level", [&](auto& d) { scene.ai->LoadDifficulty(d); }, [&] { return scene.ai->difficulty; }, 2, "hard", "4", 4},
        {"ai_level", [&](auto& d) { scene.ai->LoadDifficulty(d); }, [&] { return scene.ai->difficulty; }, 4, "40", "1", 1},
        {"online_move_time", [&](auto& d) { scene.match->LoadOnlineMoveTime(d); }, [&] { return scene.match->onlineTimeLimit; },
         30, "0", "20", 20},
        {"entry_price", [&](auto& d) { scene.main->SetTitleData(d); store.LoadEntryPrice(); },
         [&] { return store.OnlineEntryPrice(); }, 40, "40 coins", "60", 60},
        {"entry_price", [&](auto& d) { scene.main->SetTitleData(d); store.LoadEntryPrice(); },
         [&] { return store.OnlineEntryPrice(); }, 60, "-5", "35", 35},
        {"win_reward", [&](auto& d) { scene.main->SetTitleData(d); store.LoadMatchRewards(); },
         [&] { return store.WinReward(); }, 40, "", "50", 50},
        {"lose_reward", [&](auto& d) { scene.main->SetTitleData(d); store.LoadMatchRewards(); },
         [&] { return store.LoseReward(); }, 25, "2.5", "20", 20},
        {"lose_ai_reward", [&](auto& d) { scene.main->SetTitleData(d); store.LoadMatchRewards(); },
         [&] { return store.LoseAiReward(); }, 5, "99999999999", "3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.bad);
        errors.clear();
        // Ends the whole test if an earlier row left another value, since the rows after it build
        // on the same chain.
        ASSERT_EQ(c.current(), c.before);
        // The data holds this one key only. A reward row still logs a single error, because the
        // other reward keys may be absent without a message.
        c.read({{c.key, c.bad}});
        EXPECT_EQ(c.current(), c.before);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.key), std::string::npos) << errors[0];
        errors.clear();
        c.read({{c.key, c.good}});
        EXPECT_EQ(c.current(), c.goodValue);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(TitleDataReaders, RequiredKeysThatAreMissingKeepTheirValueAndSaySo) {
    errors.clear();
    scene.ai->LoadDifficulty({});
    scene.match->LoadOnlineMoveTime({});
    // Replaces the copy given in SetUp, so the store's readers find none of their keys.
    scene.main->SetTitleData({});
    scene.home.store->LoadEntryPrice();
    scene.home.store->LoadMatchRewards();  // the rewards are optional
    // The 2 comes from the copy given in SetUp; the 30 and 40 below are what the scene starts
    // with.
    EXPECT_EQ(scene.ai->difficulty, 2);
    EXPECT_EQ(scene.match->onlineTimeLimit, 30);
    EXPECT_EQ(scene.home.store->OnlineEntryPrice(), 40);
    // One error each for the difficulty, the move time and the entry price.
    EXPECT_EQ(errors.size(), 3u);
}

}  // namespace
}  // namespace Tessil::Testing
