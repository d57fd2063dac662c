/*
 * Fills one chat line and sets its layout height from the measured message. SetData ends with
 * FitHeight because the new text must be in place before it is measured; a later change of width
 * needs another FitHeight call.
 */
#include "UI/Views/Chat/ItemView.h"

#include <algorithm>

#include "engine/UI/Button.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"

namespace Tessil::UI::Views::Chat {

void ItemView::SetData(const std::string& name, const std::string& message, const std::string& dateTime,
                       std::function<void()> onClick) {
    if (txtName) txtName->text = name;
    if (txtMessage) txtMessage->text = message;
    if (txtDateTime) {
        txtDateTime->gameObject().SetActive(!dateTime.empty());
        txtDateTime->text = dateTime;
    }
    if (btn) Extensions::SetClickAction(*btn, std::move(onClick));
    FitHeight();
}

void ItemView::SetColorBackground(engine::Color color) {
    if (imgBackground) imgBackground->color = color;
}
void ItemView::SetColorMessage(engine::Color color) {
    if (txtMessage) txtMessage->color = color;
}
void ItemView::SetColorName(engine::Color color) {
    if (txtName) txtName->color = color;
}

void ItemView::FitHeight() {
    if (!layout || !txtMessage) return;
    // An empty message counts as zero height. With the default sizes, a message 90 tall gives 110
    // + 90 = 200, while an empty one gives 110 and is raised to the minimum of 150.
    const float message = txtMessage->text.empty() ? 0 : txtMessage->PreferredSize().y;
    layout->preferredHeight = std::max(minHeight, chromeHeight + message);
}

}  // namespace Tessil::UI::Views::Chat
