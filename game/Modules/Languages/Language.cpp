/*
 * Builds the list of nine shipped languages, giving each one its enumeration value, table path,
 * sprite name and line-breaking locale.
 */
#include "Modules/Languages/Language.h"

namespace Tessil::Modules {

std::vector<Language> DefaultLanguages() {
    // Entries are filled by position, so they must follow the member order of Language.
    // ModuleLanguage stores the player's choice as a position in its list, so reordering entries
    // changes what a stored number means.
    return {
        {"English", SystemLanguage::English, "eng", "flag_eng", "Languages/English.json", "en"},
        {"Русский", SystemLanguage::Russian, "rus", "flag_rus", "Languages/Russian.json", "ru"},
        {"Deutsch", SystemLanguage::German, "deu", "flag_deu", "Languages/German.json", "de"},
        {"Nederlands", SystemLanguage::Dutch, "dut", "flag_dut", "Languages/Dutch.json", "nl"},
        {"Español", SystemLanguage::Spanish, "esp", "flag_esp", "Languages/Spanish.json", "es"},
        {"Français", SystemLanguage::French, "fra", "flag_fra", "Languages/French.json", "fr"},
        {"Italiano", SystemLanguage::Italian, "ita", "flag_ita", "Languages/Italian.json", "it"},
        {"日本語", SystemLanguage::Japanese, "jpn", "flag_jpn", "Languages/Japanese.json", "ja@lw=phrase"},
        {"简体中文", SystemLanguage::ChineseSimplified, "chn", "flag_chn", "Languages/Chinese.json", "zh"},
    };
}

}  // namespace Tessil::Modules
