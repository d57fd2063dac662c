#pragma once
// The device's system language: the enumeration whose value names the
// language tables use as their "lang" key, and how the value is read from
// the POSIX locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
//
// Only the languages the game can tell apart are named; a locale of any
// other language ("pt_BR", "C") reads as none, and the caller falls back.
//
// Not here: the platform's own language settings (phones), region-specific
// variants beyond Simplified and Traditional Chinese.
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "Utils/EnumNames.h"

namespace Tessil::Modules {

enum class SystemLanguage {
    English,
    Russian,
    German,
    Dutch,
    Spanish,
    French,
    Italian,
    Japanese,
    ChineseSimplified,
    ChineseTraditional,
};

constexpr Utils::EnumEntry<SystemLanguage> kSystemLanguageNames[] = {
    {SystemLanguage::English, "English"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
};
constexpr std::span<const Utils::EnumEntry<SystemLanguage>> EnumEntries(SystemLanguage) { return kSystemLanguageNames; }

// The language of one locale value: "ru_RU.UTF-8" is Russian, "zh_CN" ChineseSimplified,
// "zh_TW" and "zh_Hant" ChineseTraditional. For LANGUAGE's priority list ("de:en") the first
// entry counts. Unknown languages, "C" and "POSIX" give none.
std::optional<SystemLanguage> LanguageOfLocale(std::string_view locale);

// The device language from the environment: the first of LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG that is set and not empty decides (a later variable is not consulted when it names an
// unknown language). getenv is replaceable for tests.
using GetEnv = std::function<const char*(const char*)>;
std::optional<SystemLanguage> DeviceLanguage(const GetEnv& getenv);
std::optional<SystemLanguage> DeviceLanguage();

}  // namespace Tessil::Modules
