/*
 * Writes the active language's texts into the labels listed in items, with one GetLocal call per
 * item that has a label.
 */
#include "Modules/Languages/LanguageApplier.h"

#include "engine/UI/Text.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Utils/TextCase.h"

namespace Tessil::Modules {

void LanguageApplier::Apply() {
    // Tried again on the next call while no module is found.
    if (!language_) language_ = Module::As<ModuleLanguage>(engine());
    if (!language_) return;
    for (const LocalizationApplierItem& item : items) {
        if (!item.txt) continue;
        const std::string text = language_->GetLocal(item.id);
        item.txt->text = item.toUpper ? Utils::ToUpper(text) : text;
    }
}

}  // namespace Tessil::Modules
