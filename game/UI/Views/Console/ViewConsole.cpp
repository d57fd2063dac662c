/*
 * Collects log entries and stacks them by hand in the panel. New messages, a tapped entry and
 * opening the panel all lead to Layout, which measures each entry and places it below the newer
 * ones. Entries are also added while the panel is closed; their placing waits for Show.
 */
#include "UI/Views/Console/ViewConsole.h"

#include <algorithm>

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "UI/Views/Console/ConsoleMessage.h"

namespace Tessil::UI::Views {

namespace {
constexpr float kEntryPadding = 16;
}

void ViewConsole::Awake() {
    View::Awake();
    if (btnShow) Extensions::SetClickAction(*btnShow, [this] { Show(); });
    if (btnClose) Extensions::SetClickAction(*btnClose, [this] { Hide(); });
    if (btnClear) Extensions::SetClickAction(*btnClear, [this] { Clear(); });
    if (content) content->gameObject().SetActive(false);
}

void ViewConsole::Message(const std::string& message, const std::string& trace,
                          Modules::Console::MessageTypes type) {
    if (!content || !makeItem) return;
    Console::ConsoleMessage* entry = makeItem(content->gameObject());
    if (!entry) return;
    entry->SetData(message, trace, type);
    entry->onResized = [this] { Layout(); };
    entry->gameObject().SetActive(true);
    items.push_back(entry);
    Layout();
}

// Replaces the base behaviour: only the panel and the open button switch, and the view's own
// events are not raised. The panel must be active before Layout, which otherwise returns at once.
void ViewConsole::Show() {
    if (content) content->gameObject().SetActive(true);
    if (btnShow) btnShow->gameObject().SetActive(false);
    Layout();
}

void ViewConsole::Hide() {
    if (content) content->gameObject().SetActive(false);
    if (btnShow) btnShow->gameObject().SetActive(true);
}

void ViewConsole::Clear() {
    // The list holds plain pointers, so it is emptied together with the objects.
    for (Console::ConsoleMessage* entry : items) engine().Destroy(&entry->gameObject());
    items.clear();
}

void ViewConsole::Layout() {
    if (!content || !content->gameObject().activeSelf()) return;  // laid out when the panel opens
    const float bottom = content->size().y - listBottomMargin;
    float top = kEntryPadding;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        engine::GameObject& object = (*it)->gameObject();
        auto* rect = object.GetComponent<engine::RectTransform>();
        if (!rect) continue;
        rect->SetAnchors({0, 1}, {1, 1});
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, -top};
        // The anchors span the panel's width, so -32 means that width less 16 on either side.
        rect->sizeDelta.x = -2 * kEntryPadding;  // the width first: the text wraps to it
        float height = 60;
        if (engine::Text* text = (*it)->txt) height = std::max(height, text->PreferredSize().y + kEntryPadding);
        rect->sizeDelta.y = height;
        // An entry that does not fit is scaled to nothing but stays active. Its height still moves
        // top past the bottom, so the older ones after it do not fit either. Example: a text 90
        // tall makes an entry of 106 from 16 to 122, and the next starts at 126.
        const bool fits = top + height <= bottom;
        object.localScale = fits ? engine::Vec3{1, 1, 1} : engine::Vec3{0, 0, 1};
        top += height + 4;
    }
}

}  // namespace Tessil::UI::Views
