/*
 * Copies text to and from SDL's clipboard, turning its C strings and status codes into standard
 * types.
 */
#include "engine/Platform/SystemClipboard.h"

#include <SDL2/SDL.h>

namespace engine {

bool SetSystemClipboardText(std::string_view text, std::string* error) {
    const std::string copy(text);  // SDL wants a terminated string
    if (SDL_SetClipboardText(copy.c_str()) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
}

std::optional<std::string> GetSystemClipboardText() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string out(text);
    // SDL allocates this buffer for the caller, so it is freed once copied.
    SDL_free(text);
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace engine
