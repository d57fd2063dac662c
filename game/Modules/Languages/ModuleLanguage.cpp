/*
 * Loads the text tables, picks the start language and answers text lookups. Loading trims
 * `languages` to the entries whose table was accepted, and activeIndex_ and the stored index are
 * positions in that trimmed list. The tables themselves are keyed by language code. Both
 * SetLanguage overloads end in the one taking a Language, which updates the active record before
 * it notifies anyone.
 */
#include "Modules/Languages/ModuleLanguage.h"

#include <algorithm>

#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "Modules/Languages/LanguageApplier.h"
#include "Modules/Languages/LanguageTable.h"

namespace Tessil::Modules {

void ModuleLanguage::OnInit() {
    // Must come before StartIndex, which searches and range-checks the trimmed list and may answer
    // 0, a valid position only when the list is not empty.
    LoadTables();
    if (languages.empty()) {
        Error("No language table could be loaded: every text will be empty");
    } else {
        SetLanguage(languages[static_cast<size_t>(StartIndex())]);
    }
}

void ModuleLanguage::LoadTables() {
    dict.clear();
    std::vector<Language> loaded;
    for (const Language& language : languages) {
        std::optional<Table> table = LoadTable(language);
        if (!table) continue;
        // Stored before the next entry is read, because LoadTable looks in dict to detect a
        // repeated language.
        dict.emplace(language.code, std::move(*table));
        loaded.push_back(language);
    }
    languages = std::move(loaded);
}

std::optional<ModuleLanguage::Table> ModuleLanguage::LoadTable(const Language& language) {
    const std::string& file = language.json;
    const std::string lang(Utils::EnumName(language.code));
    auto leftOut = [&](const std::string& why) {
        Error("Language table " + file + " " + why + "; " + lang + " is left out");
        return std::nullopt;
    };

    const std::optional<std::string> text =
        engine().Get<engine::Resources>().LoadText(file, LanguageTable::kMaxTableBytes);
    if (!text) return leftOut("cannot be read");
    LanguageTableResult parsed = ParseLanguageTable(*text);
    if (!parsed.table) return leftOut(parsed.error);

    const std::string& named = parsed.table->lang;
    const std::optional<SystemLanguage> code = Utils::EnumFromName<SystemLanguage>(named);
    if (!code) return leftOut("names no known language (\"" + named + "\")");
    if (*code != language.code) return leftOut("names \"" + named + "\" instead");
    // Without this check emplace would silently keep the first table, and the language would stand
    // twice in the list although IndexOf can only find its first position.
    if (dict.contains(*code)) return leftOut("repeats a language already loaded");
    for (const std::string& problem : parsed.table->problems) Error("Language table " + file + ": " + problem + "; left out");
    return std::move(parsed.table->texts);
}

int ModuleLanguage::StartIndex() {
    if (!forcedShortCode.empty()) {
        for (size_t i = 0; i < languages.size(); ++i)
            if (languages[i].shortCode == forcedShortCode) return static_cast<int>(i);
        Error("No language with the code \"" + forcedShortCode + "\"; the stored choice is used");
    }

    engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    if (prefs && prefs->HasKey(StoredIndex.Name())) {
        const int stored = StoredIndex.AsInt(*prefs);
        // With eight languages loaded, 0 to 7 are accepted and a stored 8 falls through to the
        // device language.
        if (stored >= 0 && stored < static_cast<int>(languages.size())) return stored;
        // A choice beyond the list (a table was taken out) is chosen again, as on a first launch.
    }
    int index = 0;
    // A device language without a loaded table gives -1 from IndexOf, which max turns into 0, the
    // first entry.
    if (const std::optional<SystemLanguage> device = deviceLanguage ? deviceLanguage() : std::nullopt)
        index = std::max(0, IndexOf(*device));
    if (prefs) StoredIndex.Set(*prefs, index);
    return index;
}

int ModuleLanguage::IndexOf(SystemLanguage code) const {
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) return static_cast<int>(i);
    return -1;
}

std::string ModuleLanguage::GetLocal(const std::string& id) {
    // The activeIndex_ test matters before a language is set: active_ then still holds its default
    // code, English, whose table may already be in dict.
    if (const auto table = dict.find(active_.code); activeIndex_ >= 0 && table != dict.end())
        if (const auto text = table->second.find(id); text != table->second.end()) return text->second;
    Error("Wrong (missing) localization ID: " + id);
    return "";
}

// Scans the whole table, since the map is ordered by id and not by text.
std::string ModuleLanguage::IdOf(std::string_view text) const {
    if (const auto table = dict.find(active_.code); activeIndex_ >= 0 && table != dict.end())
        for (const auto& [id, value] : table->second)
            if (value == text) return id;
    return "";
}

void ModuleLanguage::SetLanguage(int index) {
    // The active index is the stored one, except for a run with a forced language, where
    // choosing the language on screen must still do nothing.
    if (index == activeIndex_) return;
    if (index < 0 || index >= static_cast<int>(languages.size())) return;
    SetLanguage(languages[static_cast<size_t>(index)]);
    // Without a Prefs service the switch still happens but lasts for this run only.
    if (auto* prefs = engine().FindService<engine::Prefs>()) StoredIndex.Set(*prefs, index);
}

void ModuleLanguage::SetLanguage(const Language& language) {
    active_ = language;  // a copy: the argument may be an element of `languages`
    // Set before the event is raised, so a subscriber that calls GetLocal already gets the new
    // texts. A language outside the list gives -1, and every lookup then answers "".
    activeIndex_ = IndexOf(language.code);
    OnLanguageSet.Raise(active_);
    // Looked up at every switch rather than kept: a kept pointer would outlive an applier
    // destroyed with its screen, and appliers made after the first switch are refreshed too.
    appliers = engine().FindObjectsOfType<LanguageApplier>();
    for (LanguageApplier* applier : appliers) applier->Apply();
}

}  // namespace Tessil::Modules
