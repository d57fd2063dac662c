/*
 * Sets up the shared message box for each showing: the base dialog opens first, then the texts,
 * the picture and Cancel are set, the box is laid out for the parts in use, and the buttons are
 * bound last. Part pointers are checked before use, so a box built without one of them still
 * shows.
 */
#include "UI/Dialogs/DialogCustom.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"

namespace Tessil::UI::Dialogs {

DialogCustom::DialogCustom() : lang(this) {}

void DialogCustom::Awake() {
    Dialog::Awake();
    SetOkText();
}

void DialogCustom::SetOkText() {
    if (txtBtnOk && lang) txtBtnOk->text = lang->GetLocal("ok");
}

void DialogCustom::LayOut(bool withPicture, bool withCancel) {
    // A missing part yields a null rect here instead of a null dereference, and LayOutMessageBox
    // is handed that null.
    auto rectOf = [](engine::Component* part) {
        return part ? part->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    };
    MessageBoxParts parts;
    parts.panel = content;
    parts.title = rectOf(txtTitle);
    parts.picture = rectOf(imgImage);
    if (imgImage && imgImage->gameObject().parent())
        parts.frame = imgImage->gameObject().parent()->GetComponent<engine::RectTransform>();
    parts.message = txtMessage;
    parts.ok = rectOf(btnOk);
    parts.cancel = rectOf(btnCancel);
    LayOutMessageBox(parts, withPicture, withCancel, layout);
}

void DialogCustom::Show(const std::string& title, const std::string& message, engine::SpritePtr picture,
                        std::function<void()> onOk, std::function<void()> onCancel) {
    Skippable = false;
    Dialog::Show();
    if (txtBtnOk && txtBtnOk->text.empty()) SetOkText();  // built before the language module was injected
    if (txtTitle) txtTitle->text = title;
    if (txtMessage) txtMessage->text = message;
    if (imgImage) {
        imgImage->sprite = picture;
        // The native size comes from the sprite, so it is taken only when there is one.
        if (picture) imgImage->SetNativeSize();
        if (engine::GameObject* frame = imgImage->gameObject().parent()) frame->SetActive(picture != nullptr);
    }
    if (btnCancel) btnCancel->gameObject().SetActive(static_cast<bool>(onCancel));
    LayOut(picture != nullptr, static_cast<bool>(onCancel));
    // Every Show rebinds OK: a box without onOk must not run the previous box's action.
    if (btnOk) Extensions::SetClickAction(*btnOk, onOk ? std::move(onOk) : [this] { Hide(); });
    // Without onCancel the previous Cancel action stays bound, but its button was switched off
    // above.
    if (btnCancel && onCancel) Extensions::SetClickAction(*btnCancel, std::move(onCancel));
}

}  // namespace Tessil::UI::Dialogs
