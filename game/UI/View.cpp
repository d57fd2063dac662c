/*
 * Switches a view's object, the shared fade image and the loading parts, and raises the matching
 * events after the object has changed state.
 */
#include "UI/View.h"

#include "Modules/Module.h"
#include "Modules/UI/ModuleUI.h"

namespace Tessil::UI {

Modules::ModuleUI* View::UI() {
    // Looked up on first use and kept; a null result is looked up again next time.
    if (!ui_) ui_ = Modules::Module::As<Modules::ModuleUI>(engine());
    return ui_;
}

void View::SetFade(bool on) {
    if (!showFade) return;
    if (Modules::ModuleUI* ui = UI(); ui && ui->imgFade) ui->imgFade->SetActive(on);
}

void View::Show() {
    SetFade(true);
    gameObject().SetActive(true);
    if (firstShow) {
        // Cleared before the handlers run, so a Show from inside them does not repeat the
        // first-show step.
        firstShow = false;
        OnFirstShown.Raise();
        OnFirstShow();
    }
    OnShow.Raise();
}

void View::Hide() {
    SetFade(false);
    gameObject().SetActive(false);
    OnHide.Raise();
}

void View::SetLoading(bool value) {
    if (!Loader) engine().log().Warning(Name() + " is missing Loader.");
    for (engine::GameObject* part : loadingParts)
        if (part) part->SetActive(!value);
    if (Loader) Loader->SetActive(value);
    loading = value;
}

void View::Awake() {
    if (Loader) Loader->SetActive(loading);
}

}  // namespace Tessil::UI
