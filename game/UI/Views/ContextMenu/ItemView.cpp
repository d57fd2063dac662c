/*
 * Fills one menu entry and makes its look and its button agree on whether it is enabled. The
 * height is kept even without a layout rect, so PreferredHeight answers for any entry that has
 * been filled.
 */
#include "UI/Views/ContextMenu/ItemView.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "Extensions.h"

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
    Extensions::SetClickAction(*btn, std::move(onClick));
}

}  // namespace Tessil::UI::Views::ContextMenu
