#include "game/Languages/LanguageFixture.h"

#include "engine/UI/Text.h"
#include "Modules/Languages/LanguageApplier.h"

namespace Tessil::Testing {
namespace {

using Modules::Language;
using Modules::SystemLanguage;

struct StartCase {
    const char* what;
    std::optional<SystemLanguage> device;
    std::optional<int> storedBefore;
    std::string forced;
    SystemLanguage expected;
    std::optional<int> storedAfter;
};

class StartLanguage : public LanguageFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartLanguage, PicksAndStoresTheStartIndex) {
    const StartCase& c = GetParam();
    if (c.storedBefore) {
        Launch(std::nullopt);  // only for the preferences
        prefs().SetInt("LanguageIndex", *c.storedBefore);
    }
    Launch(c.device, c.forced).Init();
    EXPECT_EQ(language->ActiveLanguage().code, c.expected);
    EXPECT_EQ(StoredIndex(), c.storedAfter);
    EXPECT_EQ(language->GetLocal("hello").empty(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartLanguage,
    ::testing::Values(
        StartCase{"FirstLaunchNoDeviceLanguage", std::nullopt, std::nullopt, "", SystemLanguage::English, 0},
        StartCase{"FirstLaunchDeviceWithoutTable", SystemLanguage::ChineseTraditional, std::nullopt, "", SystemLanguage::English, 0},
        StartCase{"FirstLaunchDeviceWithTable", SystemLanguage::German, std::nullopt, "", SystemLanguage::German, 2},
        StartCase{"StoredChoiceBeatsDevice", SystemLanguage::German, 1, "", SystemLanguage::Russian, 1},
        StartCase{"StoredChoiceBeyondListIsChosenAgain", SystemLanguage::German, 9, "", SystemLanguage::German, 2},
        StartCase{"ForcedCodeIsNotStored", SystemLanguage::German, std::nullopt, "rus", SystemLanguage::Russian, std::nullopt},
        StartCase{"ForcedCodeLeavesStoredChoiceAlone", std::nullopt, 2, "rus", SystemLanguage::Russian, 2},
        StartCase{"UnknownForcedCodeFallsBack", SystemLanguage::German, std::nullopt, "xyz", SystemLanguage::German, 2}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(LanguageFixture, LaterDeviceChangeDoesNotChangeTheLanguage) {
    Launch(SystemLanguage::Russian).Init();
    ASSERT_EQ(language->ActiveLanguage().code, SystemLanguage::Russian);
    Launch(SystemLanguage::German).Init();
    EXPECT_EQ(language->ActiveLanguage().code, SystemLanguage::Russian);
    EXPECT_EQ(language->GetLocal("hello"), "Привет");
}

TEST_F(LanguageFixture, SetLanguageSwitchesOnlyToAnotherValidIndex) {
    Launch(std::nullopt).Init();
    std::vector<std::string> raised;
    language->OnLanguageSet.Subscribe([&](const Language& l) { raised.push_back(l.shortCode); });

    language->SetLanguage(0);   // the current one
    language->SetLanguage(-1);  // out of range
    language->SetLanguage(3);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(StoredIndex(), 0);

    language->SetLanguage(2);
    EXPECT_EQ(raised, std::vector<std::string>{"deu"});
    EXPECT_EQ(StoredIndex(), 2);
    EXPECT_EQ(language->GetLocal("hello"), "Hallo");
    language->SetLanguage(2);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(LanguageFixture, MissingIdIsEmptyWithoutFallbackToAnotherLanguage) {
    Launch(SystemLanguage::Russian).Init();
    EXPECT_EQ(language->GetLocal("only_en"), "");
    EXPECT_EQ(errors, std::vector<std::string>{"[Language] Wrong (missing) localization ID: only_en"});
    EXPECT_EQ(language->GetLocal("Hello"), "");  // ids are case-sensitive
}

TEST_F(LanguageFixture, AppliersRefreshAfterTheEventInUpperCaseWhenAsked) {
    Launch(std::nullopt);
    auto& panel = engine->CreateObject("Panel");
    panel.SetActive(false);  // inactive labels are refreshed too
    auto& title = panel.AddComponent<engine::Text>();
    auto& hello = panel.AddComponent<engine::Text>();
    auto& applier = panel.AddComponent<Modules::LanguageApplier>();
    applier.items = {{"pause", &title, true}, {"hello", &hello, false}, {"hello", nullptr, true}};

    language->Init();
    EXPECT_EQ(title.text, "PAUSE");
    EXPECT_EQ(hello.text, "Hello");

    std::string titleDuringEvent;
    language->OnLanguageSet.Subscribe([&](const Language&) { titleDuringEvent = title.text; });
    language->SetLanguage(1);
    EXPECT_EQ(titleDuringEvent, "PAUSE");
    EXPECT_EQ(title.text, "ПАУЗА");
    EXPECT_EQ(hello.text, "Привет");

    // A label made after the first switch is refreshed at the next one.
    auto& late = engine->CreateObject("Late").AddComponent<Modules::LanguageApplier>();
    auto& lateText = late.gameObject().AddComponent<engine::Text>();
    late.items = {{"hello", &lateText, false}};
    language->SetLanguage(2);
    EXPECT_EQ(lateText.text, "Hallo");
    EXPECT_TRUE(errors.empty());
}

struct DamagedCase {
    const char* what;
    std::optional<std::string> englishTable;  // none: the file is missing
    const char* why;                          // part of the one error line
};

class DamagedTable : public LanguageFixture, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedTable, IsLeftOutWithOneErrorAndTheNextLanguageIsTheFallback) {
    const DamagedCase& c = GetParam();
    std::filesystem::remove(assets.path() / "Languages" / "English.json");
    if (c.englishTable) WriteTable("English.json", *c.englishTable);

    Launch(SystemLanguage::English).Init();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Languages/English.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    ASSERT_EQ(language->languages.size(), 2u);
    EXPECT_EQ(language->ActiveLanguage().code, SystemLanguage::Russian);
    EXPECT_EQ(language->ActiveIndex(), 0);
    EXPECT_EQ(StoredIndex(), 0);
    language->SetLanguage(1);
    EXPECT_EQ(language->GetLocal("hello"), "Hallo");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTable,
    ::testing::Values(DamagedCase{"Missing", std::nullopt, "cannot be read"},
                      DamagedCase{"Truncated", std::string(R"({"lang": "English", "data": {"hello": )"), "cannot be parsed"},
                      DamagedCase{"NotAnObject", std::string("[1, 2]"), "not a JSON object"},
                      DamagedCase{"UnknownLanguage", std::string(R"({"lang": "Klingon", "data": {}})"), "Klingon"},
                      DamagedCase{"LanguageNameInOtherCase", std::string(R"({"lang": "english", "data": {}})"), "english"},
                      DamagedCase{"AnotherLanguagesName", std::string(R"({"lang": "German", "data": {}})"), "German"},
                      DamagedCase{"NoData", std::string(R"({"lang": "English"})"), "data"}),
    [](const auto& test) { return std::string(test.param.what); });

TEST_F(LanguageFixture, NoLoadableTableLeavesEveryTextEmptyWithoutCrashing) {
    for (const char* file : {"English.json", "Russian.json", "German.json"}) WriteTable(file, "{");
    Launch(std::nullopt).Init();
    EXPECT_TRUE(language->languages.empty());
    EXPECT_EQ(language->ActiveIndex(), -1);
    EXPECT_EQ(language->GetLocal("hello"), "");
    language->SetLanguage(0);
    EXPECT_TRUE(language->IsInitialized());
}

TEST_F(LanguageFixture, NonTextValuesAreTakenByTheirText) {
    WriteTable("English.json", R"({"lang": "English", "extra": 1, "data": {"n": 5, "esc": "a\nb"}})");
    Launch(std::nullopt).Init();
    EXPECT_EQ(language->GetLocal("n"), "5");
    EXPECT_EQ(language->GetLocal("esc"), "a\nb");
}

}  // namespace
}  // namespace Tessil::Testing
