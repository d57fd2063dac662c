// The language tables the game ships, read as the game reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Match/GameFixture.h"
#include "Modules/Languages/ModuleLanguage.h"

namespace Tessil::Testing {
namespace {

// Parsing runs with exceptions off, so bad JSON comes back as a discarded value instead of a
// throw. A file that cannot be opened leaves the text empty, which is discarded too, so a caller's
// is_discarded() check covers both cases.
nlohmann::json ReadTable(const std::string& relativePath) {
    std::ifstream file(std::string(BACTERIA_ASSETS_DIR) + "/" + relativePath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

// The table must hold an object under "data": indexing a const json with an absent key is
// undefined, not an insertion. The set makes later comparisons independent of the order of entries
// in the file.
std::set<std::string> Ids(const nlohmann::json& table) {
    std::set<std::string> ids;
    for (const auto& [id, text] : table["data"].items()) ids.insert(id);
    return ids;
}

// Table 0 is the reference for ids. Comparing whole sets fails on an id a translation lacks as
// well as on one that only the translation has.
TEST(ShippedTables, AllNineLoadWithTheSameIdsAndNoEmptyText) {
    const auto languages = Modules::DefaultLanguages();
    // An assertion rather than an expectation, because the next line indexes the first language.
    ASSERT_EQ(languages.size(), 9u);
    const nlohmann::json english = ReadTable(languages[0].json);
    ASSERT_FALSE(english.is_discarded());
    const std::set<std::string> englishIds = Ids(english);

    for (const Modules::Language& language : languages) {
        // Names the table in each failure below, since the same checks run for every language.
        SCOPED_TRACE(language.json);
        const nlohmann::json table = ReadTable(language.json);
        ASSERT_FALSE(table.is_discarded());
        EXPECT_EQ(table["lang"], Utils::EnumName(language.code));
        EXPECT_EQ(Ids(table), englishIds);
        for (const auto& [id, text] : table["data"].items()) {
            EXPECT_TRUE(text.is_string()) << id;
            EXPECT_FALSE(text.get<std::string>().empty()) << id;
        }
    }
}

// The list is checked against the first table only. The test above already holds the other tables
// to the same ids, so an id found here exists in each of them.
TEST(ShippedTables, HoldEveryIdTheScreensLookUp) {
    const std::set<std::string> englishIds = Ids(ReadTable(Modules::DefaultLanguages()[0].json));
    for (const char* id :
         {"update_title", "update_msg", "are_you_sure", "quit_message", "ok", "loading", "warning_no_coins",
          "info_purchased_hat", "info_purchased_icon", "bonus_wait_for", "open", "Hats", "Icons", "copied",
          "player_id", "connected", "disconnected", "on", "off", "reason_cheating", "reason_bug", "reason_other",
          "bot", "enemy", "player", "you", "win", "title_win", "title_lose", "your_turn", "ai_thinking",
          "enemy_thinking", "warning_online_quit", "GoodLuck", "Thanks", "Wow", "Oops", "tutorial_title",
          "tutorial_1", "tutorial_2", "tutorial_3_copy", "tutorial_3_jump", "tutorial_3_3", "tutorial_4", "warning",
          "warning_acc_transfer", "warning_ban", "ConnectingToServer", "FindingGame", "empty",
          "confirm_remove_friend", "coming_soon", "warning_online_failed", "view_profile", "friendly_battle", "invite_friends_subject",
          "invite_friends_message", "share_msg", "share_rnk", "chat_grt", "chat_mnt", "chat_sys_name", "online",
          "players_online", "warning_chat_mute_5", "map"})
        EXPECT_TRUE(englishIds.contains(id)) << id;
}

TEST(ShippedTables, TheModuleLoadsThemAllWithoutAnError) {
    // Declared before the engine and therefore destroyed after it, so the folder outlasts the
    // services that are given paths inside it.
    TempDir data;
    auto engine = engine::Engine::CreateManual();
    std::vector<std::string> errors;
    engine->log().printToStderr = false;
    // Errors are gathered instead of printed, so the last expectation can both count them and show
    // their text.
    engine->log().OnMessage.Subscribe([&](engine::LogLevel level, std::string text) {
        if (level == engine::LogLevel::Error) errors.push_back(text);
    });
    engine->AddService<engine::Paths>(engine::PathsOptions{data.path().string(), BACTERIA_ASSETS_DIR});
    // The prefs file sits in this test's own temporary folder, so no setting saved by the game or
    // another test reaches the module.
    engine->AddService<engine::Prefs>(data.path() / "prefs.json");
    auto& language = engine->CreateObject("Language").AddComponent<Modules::ModuleLanguage>();
    // Replaced before Init() so that the starting language does not depend on the machine running
    // the test; with Japanese reported, "jpn" must be active afterwards.
    language.deviceLanguage = [] { return Modules::SystemLanguage::Japanese; };
    language.Init();
    EXPECT_EQ(language.languages.size(), 9u);
    EXPECT_EQ(language.ActiveLanguage().shortCode, "jpn");
    EXPECT_EQ(language.GetLocal("lbl_home_title"), "バクテリア");
    // Indices 0 to 8 cover the nine languages. Each pass makes another table current, and an empty
    // "ok" names the index that failed.
    for (int i = 0; i < 9; ++i) {
        language.SetLanguage(i);
        EXPECT_FALSE(language.GetLocal("ok").empty()) << i;
    }
    // Comes last so that it covers errors logged by Init() and by every switch in the loop.
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace Tessil::Testing
