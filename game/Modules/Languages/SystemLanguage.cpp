/*
 * Finds the device's locale in the environment and maps it to a language the game names.
 * DeviceLanguage() passes std::getenv to the overload that picks the variable, and that one leaves
 * reading the value to LanguageOfLocale.
 */
#include "Modules/Languages/SystemLanguage.h"

#include <cstdlib>
#include <string>

namespace Tessil::Modules {

namespace {

// Changes ASCII letters only, so the result does not depend on the C locale as std::tolower would.
std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<SystemLanguage> LanguageOfLocale(std::string_view locale) {
    if (const size_t colon = locale.find(':'); colon != std::string_view::npos) locale = locale.substr(0, colon);
    // language[_territory][.codeset][@modifier]; "-" as written in BCP 47 tags too.
    const size_t end = locale.find_first_of("_-.@");
    const std::string language = Lowered(locale.substr(0, end));
    // Without the npos test, end + 1 would wrap to 0 and rest would be the whole locale instead of
    // empty.
    const std::string rest = end == std::string_view::npos ? "" : Lowered(locale.substr(end + 1));

    if (language == "en") return SystemLanguage::English;
    if (language == "ru") return SystemLanguage::Russian;
    if (language == "de") return SystemLanguage::German;
    if (language == "nl") return SystemLanguage::Dutch;
    if (language == "es") return SystemLanguage::Spanish;
    if (language == "fr") return SystemLanguage::French;
    if (language == "it") return SystemLanguage::Italian;
    if (language == "ja") return SystemLanguage::Japanese;
    if (language == "zh") {
        // Compared as prefixes because a codeset may follow: "zh_TW.UTF-8" leaves "tw.utf-8" in
        // rest. Any other Chinese locale, a bare "zh" included, counts as Simplified.
        const bool traditional = rest.starts_with("tw") || rest.starts_with("hk") || rest.starts_with("mo") ||
                                 rest.starts_with("hant");
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    return std::nullopt;
}

std::optional<SystemLanguage> DeviceLanguage(const GetEnv& getenv) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (value && *value) return LanguageOfLocale(value);
    }
    return std::nullopt;
}

std::optional<SystemLanguage> DeviceLanguage() {
    return DeviceLanguage([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace Tessil::Modules
