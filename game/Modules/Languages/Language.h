#pragma once
// One language the game offers: how it is shown on the settings button and
// where its text table lives. The shipped list, in the order the settings
// button cycles through, is DefaultLanguages(); its first entry is the
// fallback when nothing else decides.
//
// Not here: the table's texts (ModuleLanguage loads them), the icon's
// picture (the settings screen draws it from the name).
#include <string>
#include <vector>

#include "Modules/Languages/SystemLanguage.h"

namespace Tessil::Modules {

struct Language {
    std::string name;          // shown to the player, in the language itself ("Русский")
    SystemLanguage code = SystemLanguage::English;  // the table's "lang" must name this value
    std::string shortCode;     // three letters, as the catalog's records use them: "eng", "rus", ...
    std::string icon;          // sprite name of the language button
    std::string json;          // the table's asset path, relative to the assets folder
    // How its text breaks into lines, as an ICU locale id. Japanese breaks between phrases
    // ("ja@lw=phrase"), not between any two characters, so its words stay whole.
    std::string locale;

    bool operator==(const Language&) const = default;
};

// English, Russian, German, Dutch, Spanish, French, Italian, Japanese, Chinese.
std::vector<Language> DefaultLanguages();

}  // namespace Tessil::Modules
