#pragma once
// Every text the player reads, by id, in the active language.
//
// Init loads one JSON table per entry of `languages`:
//   { "lang": "Russian", "data": { "ok": "ОК", "loading": "Загрузка..." } }
// "lang" must name the entry's SystemLanguage value exactly. A table that is
// missing, does not parse, or names another or an unknown language is
// reported with one error line naming its file and its language is left out
// of `languages`; the first language that loads is the fallback. Reading is
// bounded (LanguageTable.h): a table over 1 MiB or nested too deep is left
// out the same way, and a single text that is too long or not a string is
// left out of its table with an error line naming its id.
//
// The start language: `forcedShortCode` when set (for this run only, nothing
// stored); else the stored "LanguageIndex"; else the device language, else
// the first one, and that index is stored at once. SetLanguage(int) is the
// player's choice and is stored; every switch raises OnLanguageSet and then
// refreshes every LanguageApplier of the scene.
//
// A missing id answers "" and logs "[Language] Wrong (missing) localization
// ID: <id>": there is deliberately no fallback to another language, so a
// hole in a table shows up instead of hiding behind English.
//
// Not here: loading tables after Init, plural forms, text formatting.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Event.h"
#include "Modules/Languages/Language.h"
#include "Modules/Module.h"
#include "Utils/StoredValue.h"

namespace Tessil::Modules {

class LanguageApplier;

class ModuleLanguage : public Module {
public:
    // Scene settings: the languages offered, in the settings button's order.
    std::vector<Language> languages = DefaultLanguages();
    // Three-letter short code ("rus") of a language to use for this run without storing it.
    std::string forcedShortCode;
    // Where the device language comes from; tests replace it.
    std::function<std::optional<SystemLanguage>()> deviceLanguage = [] { return DeviceLanguage(); };

    // Raised on every switch with the new language, before the appliers refresh.
    engine::Event<const Language&> OnLanguageSet;

    const Utils::StoredValue StoredIndex{"LanguageIndex"};

    // The text of id in the active language; "" (and an error line) when the table has no such id.
    std::string GetLocal(const std::string& id);
    // The first id (in id order) whose text in the active language is text; "" when none. For
    // scripts and diagnostics, which speak of texts the same way in every language.
    std::string IdOf(std::string_view text) const;

    // The player's choice by position in `languages`: the current index, or one out of range,
    // changes nothing; otherwise switches and stores the index.
    void SetLanguage(int index);
    // Switches without storing anything.
    void SetLanguage(const Language& language);

    // The active language; before Init, or when no table loaded, an empty record.
    const Language& ActiveLanguage() const { return active_; }
    // Position of the active language in `languages`; -1 when there is none.
    int ActiveIndex() const { return activeIndex_; }

protected:
    void OnInit() override;

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    void LoadTables();
    std::optional<Table> LoadTable(const Language& language);
    int StartIndex();
    int IndexOf(SystemLanguage code) const;

    std::map<SystemLanguage, Table> dict;
    std::vector<LanguageApplier*> appliers;
    Language active_;
    int activeIndex_ = -1;
};

}  // namespace Tessil::Modules
