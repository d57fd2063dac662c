/*
 * Keeps the line and its trace apart, so each switch rebuilds the shown text from them. SetData
 * collapses the entry without calling onResized.
 */
#include "UI/Views/Console/ConsoleMessage.h"

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "Extensions.h"

namespace Tessil::UI::Views::Console {

void ConsoleMessage::SetData(const std::string& line, const std::string& trace, Modules::Console::MessageTypes type) {
    message = line;
    content = trace;
    type_ = type;
    isExpanded = false;
    if (txt) txt->text = message;
    if (btn) Extensions::SetClickAction(*btn, [this] { Toggle(); });
}

void ConsoleMessage::Toggle() {
    isExpanded = !isExpanded;
    if (txt) txt->text = isExpanded ? message + "\n\n" + content : message;
    // Called after the text changes, so the list measures the new text.
    if (onResized) onResized();
}

}  // namespace Tessil::UI::Views::Console
