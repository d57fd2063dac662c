#include "UI/Views/ContextMenu/ItemView.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Tessil::UI::Views::ContextMenu {

void ItemView::SetData(const std::string& label, float height, bool enabled, std::function<void()> onClick) {
    if (txtLabel) {
        txtLabel->text = label;
        txtLabel->color.a = enabled ? 1.0f : 0.45f;  // a disabled entry reads as such, not only its face
    }
    height_ = height;
    if (layoutElement) layoutElement->sizeDelta.y = height;
    if (!btn) return;
    btn->interactable = enabled;
    btn->onClick.Clear();
    if (onClick) btn->onClick.Subscribe(std::move(onClick), this);
}

}  // namespace Tessil::UI::Views::ContextMenu
