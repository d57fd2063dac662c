#pragma once
// The desktop's clipboard, through SDL (which needs the video subsystem, so a
// window, to be up). The platform layer decides whether to use it at all:
// headless and scripted runs only record what they would copy.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Puts UTF-8 text on the clipboard; false, with SDL's reason in `error`, when it could not.
bool SetSystemClipboardText(std::string_view text, std::string* error = nullptr);
// The clipboard's text; none when it is empty or cannot be read.
std::optional<std::string> GetSystemClipboardText();

}  // namespace engine
