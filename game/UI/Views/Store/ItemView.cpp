#include "UI/Views/Store/ItemView.h"

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"

namespace Tessil::UI::Views::Store {

void ItemView::SetPurchased(bool value) {
    isPurchased = value;
    if (price) price->SetActive(!value);
    if (purchased) purchased->SetActive(value);
}

void ItemView::SetData(const std::string& name, std::optional<int> coins, std::function<void()> onClick,
                       float previewScale) {
    SetName(name);
    if (txtPrice) txtPrice->text = coins ? std::to_string(*coins) : "-";
    if (btn) Extensions::SetClickAction(*btn, std::move(onClick));
    if (imgPreview) imgPreview->gameObject().localScale = {previewScale, previewScale, 1};
    if (!ownPreview) SetPreview(nullptr);
}

void ItemView::SetName(const std::string& name) {
    if (!txtName) return;
    txtName->text = name;
    // Names of several words may take two lines; a single word is never broken inside, it shrinks.
    txtName->wrap = name.find(' ') != std::string::npos;
}

void ItemView::SetPreview(engine::SpritePtr texture) {
    // Noted before the sprite is moved from below, and even when there is no image to draw it on.
    ownPreview = texture != nullptr;
    if (!imgPreview) return;
    imgPreview->sprite = texture ? std::move(texture) : defaultPreview;
    imgPreview->SetEnabled(imgPreview->sprite != nullptr);
}

void ItemView::OnDestroy() {
    // A tap already on its way must not reach a store that rebuilt its tiles.
    if (btn) btn->onClick.Clear();
}

}  // namespace Tessil::UI::Views::Store
