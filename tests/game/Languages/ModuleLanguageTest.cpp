/*
 * Tests how the language is chosen at start, stored, switched and applied to labels, and what
 * happens when table files are damaged. A typical test prepares preferences or tables, calls
 * Launch and then Init, and looks at the active language, the stored index, the texts and the
 * logged errors. A second Launch in the same test stands for a later run over the same folders.
 * Indexes count only the tables that loaded, so one that is left out shifts those behind it.
 */
#include "game/Languages/LanguageFixture.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

#include "engine/UI/Text.h"
#include "Modules/Languages/LanguageApplier.h"
#include "Modules/Languages/LanguageTable.h"

namespace Tessil::Testing {
namespace {

using Modules::Language;
using Modules::SystemLanguage;

// One start of the game: what the device reports, what was stored, and what is forced, followed by
// the outcome. An empty storedBefore or storedAfter means that the preferences hold no index,
// which differs from index 0.
struct StartCase {
    const char* what;
    std::optional<SystemLanguage> device;
    std::optional<int> storedBefore;
    std::string forced;
    SystemLanguage expected;
    std::optional<int> storedAfter;
};

// Joins the fixture to the parameter interface: each case gets its own folders and tables, and
// GetParam gives its StartCase.
class StartLanguage : public LanguageFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartLanguage, PicksAndStoresTheStartIndex) {
    const StartCase& c = GetParam();
    if (c.storedBefore) {
        Launch(std::nullopt);  // only for the preferences
        // Init was not called on this launch, so no language has been chosen and this is the only
        // index written.
        prefs().SetInt("LanguageIndex", *c.storedBefore);
    }
    Launch(c.device, c.forced).Init();
    EXPECT_EQ(language->ActiveLanguage().code, c.expected);
    EXPECT_EQ(StoredIndex(), c.storedAfter);
    // The chosen language must also have its table loaded, not merely be marked as active.
    EXPECT_EQ(language->GetLocal("hello").empty(), false);
}

// The cases show the order of precedence: a known forced code, then a valid stored index, then the
// device language, then the first in the list. An index of 9 lies outside 0 to 2, so the device's
// German is chosen and 2 is stored over it. A known forced code leaves the preferences as they
// were, whereas "xyz" counts as no code at all, so German is chosen and stored.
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
    // The first run stored index 1, and a stored choice goes before the device language, so German
    // is not considered.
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
    // With three languages the last index is 2, so this is the first one past the end.
    language->SetLanguage(3);
    EXPECT_TRUE(raised.empty());
    // The refused calls leave the index that Init stored.
    EXPECT_EQ(StoredIndex(), 0);

    language->SetLanguage(2);
    EXPECT_EQ(raised, std::vector<std::string>{"deu"});
    EXPECT_EQ(StoredIndex(), 2);
    EXPECT_EQ(language->GetLocal("hello"), "Hallo");
    // The same call as above, but 2 is now the current index, so no event is raised.
    language->SetLanguage(2);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(LanguageFixture, MissingIdIsEmptyWithoutFallbackToAnotherLanguage) {
    Launch(SystemLanguage::Russian).Init();
    EXPECT_EQ(language->GetLocal("only_en"), "");
    // Compared before the next lookup, so the list holds only what this one logged.
    EXPECT_EQ(errors, std::vector<std::string>{"[Language] Wrong (missing) localization ID: only_en"});
    EXPECT_EQ(language->GetLocal("Hello"), "");  // ids are case-sensitive
}

TEST_F(LanguageFixture, AppliersRefreshAfterTheEventInUpperCaseWhenAsked) {
    // Init is left for later, so that the labels exist when the first language is set.
    Launch(std::nullopt);
    auto& panel = engine->CreateObject("Panel");
    panel.SetActive(false);  // inactive labels are refreshed too
    auto& title = panel.AddComponent<engine::Text>();
    auto& hello = panel.AddComponent<engine::Text>();
    auto& applier = panel.AddComponent<Modules::LanguageApplier>();
    // Each item holds an id, a label and whether to use upper case. The third has no label and
    // must be passed over; the check at the end shows that this is not an error either.
    applier.items = {{"pause", &title, true}, {"hello", &hello, false}, {"hello", nullptr, true}};

    language->Init();
    EXPECT_EQ(title.text, "PAUSE");
    EXPECT_EQ(hello.text, "Hello");

    std::string titleDuringEvent;
    // Listeners run before the labels are refreshed, so one that reads a label still finds the old
    // language in it.
    language->OnLanguageSet.Subscribe([&](const Language&) { titleDuringEvent = title.text; });
    language->SetLanguage(1);
    EXPECT_EQ(titleDuringEvent, "PAUSE");
    // Upper case has to work beyond ASCII: "Пауза" becomes "ПАУЗА".
    EXPECT_EQ(title.text, "ПАУЗА");
    EXPECT_EQ(hello.text, "Привет");

    // A label made after the first switch is refreshed at the next one.
    auto& late = engine->CreateObject("Late").AddComponent<Modules::LanguageApplier>();
    auto& lateText = late.gameObject().AddComponent<engine::Text>();
    // Filled in after Init and the first switch, so its text can only come from the switch that
    // follows.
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
    // Takes away the table written by SetUp, so a case without a text really has no file.
    std::filesystem::remove(assets.path() / "Languages" / "English.json");
    if (c.englishTable) WriteTable("English.json", *c.englishTable);

    Launch(SystemLanguage::English).Init();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Languages/English.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    // The entry is removed from the list itself. Russian moves from 1 to 0 and German from 2 to 1,
    // and the stored index follows the shortened list.
    ASSERT_EQ(language->languages.size(), 2u);
    EXPECT_EQ(language->ActiveLanguage().code, SystemLanguage::Russian);
    EXPECT_EQ(language->ActiveIndex(), 0);
    EXPECT_EQ(StoredIndex(), 0);
    // Index 1 was Russian in the full list; here it gives German.
    language->SetLanguage(1);
    EXPECT_EQ(language->GetLocal("hello"), "Hallo");
}

// A table must name the language of its own entry, letter for letter. "English" in other case is
// refused, and so is "German", a known language in the wrong file. The last text of each case is
// the piece of the error that tells the reason.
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
    // A lone brace is not valid JSON, so none of the three tables can be parsed.
    for (const char* file : {"English.json", "Russian.json", "German.json"}) WriteTable(file, "{");
    Launch(std::nullopt).Init();
    EXPECT_TRUE(language->languages.empty());
    // Stands for no active language. Lookups must then give an empty text, and index 0 is out of
    // range like any other.
    EXPECT_EQ(language->ActiveIndex(), -1);
    EXPECT_EQ(language->GetLocal("hello"), "");
    language->SetLanguage(0);
    // Start-up still counts as done, even with nothing loaded.
    EXPECT_TRUE(language->IsInitialized());
}

// One bad entry costs only itself: the rest of the table loads, and the entry is named.
TEST_F(LanguageFixture, TextsThatAreNotStringsOrTooLongAreLeftOutWithAnErrorEach) {
    // One byte over the limit, while the next text is exactly at it and must load. Both follow the
    // constant, so the test holds if the limit changes.
    const std::string longText(Modules::LanguageTable::kMaxTextBytes + 1, 'a');
    const std::string longest(Modules::LanguageTable::kMaxTextBytes, 'b');
    // The member "extra" is unknown and nested, yet adds no error: the four expected below belong
    // to n, nil, obj and long. In this raw string \n is a JSON escape, which is read as a real
    // line break.
    WriteTable("English.json", R"({"lang": "English", "extra": [[1]], "data": {"n": 5, "nil": null, "obj": {"a": 1},
        "long": ")" + longText + R"(", "longest": ")" + longest + R"(", "esc": "a\nb"}})");
    Launch(std::nullopt).Init();
    EXPECT_EQ(language->GetLocal("esc"), "a\nb");
    EXPECT_EQ(language->GetLocal("longest"), longest);
    ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    // The quotes are part of the search, so that "n" is not found inside "nil" or an ordinary
    // word.
    for (const char* id : {"\"n\"", "\"nil\"", "\"obj\"", "\"long\""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
                      return e.find(id) != std::string::npos && e.find("Languages/English.json") != std::string::npos;
                  }),
                  1);
    }
    errors.clear();
    for (const char* id : {"n", "nil", "obj", "long"}) EXPECT_EQ(language->GetLocal(id), "") << id;  // not "5", not "null"
}

// What cannot be read safely is not read: a FIFO would block the start, a huge file or deep
// nesting would exhaust memory or the stack.
TEST_F(LanguageFixture, TablesThatCannotBeReadSafelyAreLeftOut) {
    struct Case {
        const char* what;
        // Creates the bad table at the given path, which must be free when it is called.
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    // 100000 levels deep, though only 200000 bytes long.
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    const std::vector<Case> cases = {
        {"FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "FIFO"},
        {"Folder", [](const auto& path) { std::filesystem::create_directory(path); }, "folder"},
        {"TooLarge",
         [](const auto& path) {
             // The padding alone fills the allowed size, so the JSON around it takes the file over
             // the limit.
             std::ofstream(path, std::ios::binary) << R"({"lang": "English", "data": {}, "pad": ")"
                                                   << std::string(Modules::LanguageTable::kMaxTableBytes, ' ') << "\"}";
         },
         "larger than"},
        {"DeeplyNested",
         [&](const auto& path) { std::ofstream(path, std::ios::binary) << R"({"lang": "English", "data": {"x": )" << nested << "}}"; },
         "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = assets.path() / "Languages" / "English.json";
        // The case before may have left a FIFO or a folder here. It must go first, because opening
        // a FIFO for writing waits for a reader, and a folder cannot be opened as a file.
        std::filesystem::remove_all(path);
        c.make(path);
        Launch(SystemLanguage::English).Init();
        ASSERT_FALSE(errors.empty());
        // More than one error may be logged here. The reason can stand in any of them, but the
        // last has to name the table.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(c.why) != std::string::npos; }))
            << ::testing::PrintToString(errors);
        EXPECT_NE(errors.back().find("Language table Languages/English.json"), std::string::npos) << errors.back();
        // The other two tables must load as usual, with Russian, now the first, as the fallback.
        ASSERT_EQ(language->languages.size(), 2u);
        EXPECT_EQ(language->ActiveLanguage().code, SystemLanguage::Russian);
    }
}

}  // namespace
}  // namespace Tessil::Testing
