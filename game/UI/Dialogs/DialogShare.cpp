/*
 * Shows a text with an optional picture and lets the player copy the text or save the picture.
 * ShowItem keeps a copy of the item, loads the picture, fits the panel to it and opens the window;
 * Copy and Save later work from that kept item.
 */
#include "UI/Dialogs/DialogShare.h"

#include "engine/Render/Image.h"
#include "engine/UI/Button.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "platform/Clipboard.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::UI::Dialogs {

DialogShare::DialogShare() : language(this, Injection::Optional), popup(this, Injection::Optional) {}

void DialogShare::Awake() {
    if (btnCopy) Extensions::SetClickAction(*btnCopy, [this] { Copy(); });
    if (btnSave) Extensions::SetClickAction(*btnSave, [this] { Save(); });
    if (btnClose) Extensions::SetClickAction(*btnClose, [this] { Hide(); });
    Dialog::Awake();
}

void DialogShare::ShowItem(const platform::ShareItem& shared) {
    item = shared;
    if (txtText) txtText->text = item.text;
    if (imgPicture) {
        std::optional<engine::Image> picture;
        // An empty path or a failed load both leave picture without a value, which hides the image
        // and selects the shorter layout.
        if (!item.imagePath.empty()) picture = engine::Image::LoadPNG(item.imagePath);
        imgPicture->texture = picture ? std::make_shared<engine::Image>(std::move(*picture)) : nullptr;
        imgPicture->gameObject().SetActive(imgPicture->texture != nullptr);
    }
    // Depends on the path alone, matching the check in Save, not on whether the picture could be
    // loaded.
    if (btnSave) btnSave->interactable = !item.imagePath.empty();
    FitToPicture(imgPicture && imgPicture->texture != nullptr);
    Show();
}

void DialogShare::FitToPicture(bool hasPicture) {
    engine::RectTransform* text = txtText ? txtText->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    const std::vector<engine::Button*> buttons{btnCopy, btnSave, btnClose};
    if (!content || !text) return;
    // Recorded once, before the first change; reading the current values at each showing would add
    // up the shifts.
    if (!layoutKept_) {
        // The scene's layout is the one with a picture; the one without is derived from it.
        layoutKept_ = true;
        panelHeight_ = content->sizeDelta.y;
        textY_ = text->anchoredPosition.y;
        // A missing button stores 0 to keep buttonY_ aligned with buttons by index.
        for (engine::Button* button : buttons)
            buttonY_.push_back(button ? button->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.y : 0);
    }
    // Without a picture, and with pictureSpace at 300, a panel 900 high becomes 600 and a text at
    // y -500 moves to -200.
    const float lift = hasPicture ? 0 : pictureSpace;
    content->sizeDelta.y = panelHeight_ - lift;
    text->anchoredPosition.y = textY_ + lift;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) buttons[i]->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.y = buttonY_[i] + lift;
}

void DialogShare::Copy() {
    const std::string text = item.subject.empty() ? item.text : item.subject + "\n" + item.text;
    // The notice appears only if the clipboard took the text.
    if (engine().Get<platform::Clipboard>().Copy(text) && popup && language)
        popup->Show(language->GetLocal("copied"), 0.25f, 1.0f, 1);
}

void DialogShare::Save() {
    if (item.imagePath.empty()) return;
    std::string why;
    const auto saved = engine().Get<platform::ShareSheet>().SavePicture(item.imagePath, &why);
    if (!saved) {
        engine().log().Error("[Share] " + why);
        return;
    }
    if (popup && language) popup->Show(language->GetLocal("lbl_share_saved"), 0.25f, 1.5f, 1);
}

}  // namespace Tessil::UI::Dialogs
