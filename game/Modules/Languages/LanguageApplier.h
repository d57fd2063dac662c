#pragma once
// Fills static labels from their text ids whenever the language is set:
// ModuleLanguage calls Apply on every applier of the scene, active or not.
//
//   auto& applier = panel.AddComponent<LanguageApplier>();
//   applier.items.push_back({"lbl_pause_title", &txtTitle, true});
//
// Not here: formatted or changing texts (their screens set those on
// OnLanguageSet), fonts per language.
#include <string>
#include <vector>

#include "engine/Core/Engine.h"

namespace engine {
class Text;
}

namespace Tessil::Modules {

class ModuleLanguage;

struct LocalizationApplierItem {
    std::string id;
    engine::Text* txt = nullptr;  // may be null: the item is then skipped
    bool toUpper = false;         // shown in upper case (Latin, Cyrillic and Greek letters)
};

class LanguageApplier : public engine::Component {
public:
    std::vector<LocalizationApplierItem> items;

    // Sets every item's text from the active language. Does nothing without a language module.
    void Apply();

private:
    ModuleLanguage* language_ = nullptr;  // looked up on first use
};

}  // namespace Tessil::Modules
