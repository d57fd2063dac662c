/*
 * Checks how a POSIX-style locale string becomes one of the game's languages, and which
 * environment variable supplies that string. The first part feeds single strings to
 * LanguageOfLocale, where an empty optional means that the string names no supported language. The
 * second part drives DeviceLanguage through an injected lookup, so the real environment is neither
 * read nor changed. Its steps build on one another: variables are added to one map and stay there,
 * so their order matters.
 */
#include "Modules/Languages/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Tessil::Modules {
namespace {

struct LocaleCase {
    const char* locale;
    std::optional<SystemLanguage> language;
};

class Locale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locale, NamesItsLanguage) { EXPECT_EQ(LanguageOfLocale(GetParam().locale), GetParam().language); }

// The language part is matched whatever its letter case ("NL_nl"), and "_", "-", "." or "@" may
// follow it. Chinese alone needs the rest: "zh" and "zh_CN" are simplified, "zh_TW" and "zh-Hant"
// traditional. In a list such as "it:en" the first entry decides.
INSTANTIATE_TEST_SUITE_P(Values, Locale,
                         ::testing::Values(LocaleCase{"ru_RU.UTF-8", SystemLanguage::Russian},
                                           LocaleCase{"en", SystemLanguage::English},
                                           LocaleCase{"de_AT@euro", SystemLanguage::German},
                                           LocaleCase{"NL_nl", SystemLanguage::Dutch},
                                           LocaleCase{"es-419", SystemLanguage::Spanish},
                                           LocaleCase{"fr_CA.UTF-8", SystemLanguage::French},
                                           LocaleCase{"it_IT", SystemLanguage::Italian},
                                           LocaleCase{"ja_JP.eucJP", SystemLanguage::Japanese},
                                           LocaleCase{"zh_CN", SystemLanguage::ChineseSimplified},
                                           LocaleCase{"zh", SystemLanguage::ChineseSimplified},
                                           LocaleCase{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                                           LocaleCase{"zh-Hant", SystemLanguage::ChineseTraditional},
                                           LocaleCase{"it:en", SystemLanguage::Italian},
                                           LocaleCase{"pt", std::nullopt},
                                           LocaleCase{"pt_BR.UTF-8", std::nullopt},
                                           LocaleCase{"C", std::nullopt},
                                           LocaleCase{"POSIX", std::nullopt},
                                           LocaleCase{"", std::nullopt}));

// Variables are set from the weakest to the strongest: LANG, LC_MESSAGES, LC_ALL, LANGUAGE. Each
// new answer therefore proves that the later one wins while the earlier ones are still set.
TEST(DeviceLanguage, TheFirstSetVariableDecides) {
    std::map<std::string, std::string> env;
    auto device = [&] {
        // Null stands for an unset variable, as with getenv. Otherwise the pointer refers to the
        // string inside the map and holds only until that entry is changed.
        return DeviceLanguage([&](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    };
    EXPECT_EQ(device(), std::nullopt);
    env["LANG"] = "ru_RU.UTF-8";
    EXPECT_EQ(device(), SystemLanguage::Russian);
    env["LC_MESSAGES"] = "de_DE.UTF-8";
    EXPECT_EQ(device(), SystemLanguage::German);
    env["LC_ALL"] = "C";  // overrides everything below it, and names no language
    EXPECT_EQ(device(), std::nullopt);
    env["LANGUAGE"] = "";  // set but empty: as if unset
    EXPECT_EQ(device(), std::nullopt);
    env["LANGUAGE"] = "ja:en";
    EXPECT_EQ(device(), SystemLanguage::Japanese);
}

}  // namespace
}  // namespace Tessil::Modules
