/*
 * Passes text to the system clipboard, or in Record mode only logs it, and remembers the last text
 * that was accepted.
 */
#include "platform/Clipboard.h"

#include "engine/Platform/SystemClipboard.h"

namespace platform {

Clipboard::Clipboard(engine::Engine& engine, Mode mode) : engine_(engine), mode_(mode) {}

bool Clipboard::Copy(std::string_view text) {
    if (mode_ == Mode::Record) {
        engine_.log().Info("Not copied (recorded): " + std::string(text));
        lastCopied_ = std::string(text);
        return true;
    }
    std::string why;
    if (!engine::SetSystemClipboardText(text, &why)) {
        engine_.log().Warning("The clipboard refused the text: " + why);
        // Leaves before lastCopied_ is touched, so it still holds the previous accepted text.
        return false;
    }
    lastCopied_ = std::string(text);
    return true;
}

}  // namespace platform
