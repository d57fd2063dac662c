#include "Modules/Languages/Language.h"

namespace Tessil::Modules {

std::vector<Language> DefaultLanguages() {
    return {
        {"English", SystemLanguage::English, "eng", "flag_eng", "Languages/English.json"},
        {"Русский", SystemLanguage::Russian, "rus", "flag_rus", "Languages/Russian.json"},
        {"Deutsch", SystemLanguage::German, "deu", "flag_deu", "Languages/German.json"},
        {"Nederlands", SystemLanguage::Dutch, "dut", "flag_dut", "Languages/Dutch.json"},
        {"Español", SystemLanguage::Spanish, "esp", "flag_esp", "Languages/Spanish.json"},
        {"Français", SystemLanguage::French, "fra", "flag_fra", "Languages/French.json"},
        {"Italiano", SystemLanguage::Italian, "ita", "flag_ita", "Languages/Italian.json"},
        {"日本語", SystemLanguage::Japanese, "jpn", "flag_jpn", "Languages/Japanese.json"},
        {"简体中文", SystemLanguage::ChineseSimplified, "chn", "flag_chn", "Languages/Chinese.json"},
    };
}

}  // namespace Tessil::Modules
