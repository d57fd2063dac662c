/*
 * Fills one entry's title, toggle action and picture, skipping any part that the scene has not
 * set.
 */
#include "UI/Dialogs/ItemPicker/ItemView.h"

#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"

namespace Tessil::UI::Dialogs::ItemPicker {

void ItemView::Set(const std::string& title, std::function<void(bool)> onClicked) {
    if (txtTitle) txtTitle->text = title;
    if (tog) Extensions::SetToggleAction(*tog, std::move(onClicked));
}

void ItemView::SetPreview(const engine::SpritePtr& preview, float scale) {
    // Without a new picture the current sprite and its scale stay as they are.
    if (!imgPreview || !preview) return;
    imgPreview->sprite = preview;
    imgPreview->gameObject().localScale = {scale, scale, 1};
}

}  // namespace Tessil::UI::Dialogs::ItemPicker
