#include "UI/Dialog.h"

#include "engine/Tween/Tween.h"
#include "engine/UI/RectTransform.h"
#include "Modules/Module.h"
#include "Modules/UI/ModuleDialog.h"

namespace Tessil::UI {

Modules::ModuleDialog* Dialog::ModuleDialog() {
    if (!moduleDialog_) moduleDialog_ = Modules::Module::As<Modules::ModuleDialog>(engine());
    return moduleDialog_;
}

void Dialog::Show() {
    // A dialog added to the container after start-up joins the stack now, before its OnShow is raised.
    Modules::ModuleDialog* stack = ModuleDialog();
    if (stack && stack->IsInitialized() && gameObject().parent() == &stack->gameObject()) stack->Adopt(*this);
    View::Show();
    gameObject().SetAsLastSibling();  // drawn above every other dialog
    gameObject().SetActive(true);
    if (!content) return;
    engine::GameObject& panel = content->gameObject();
    panel.localScale = {0, 0, 1};
    const float scaleTime = ModuleDialog() ? ModuleDialog()->scaleTime : 0.2f;
    engine::DOScale(panel, engine::Vec3{1, 1, 1}, scaleTime)->SetEase(engine::Ease::OutBack);
}

}  // namespace Tessil::UI
