#pragma once
// The device's clipboard for the game: the settings copy the player id with it.
//
// Like the outside world, using the real clipboard is opt-in. A Clipboard made
// without a mode, as Engine::Get makes one, only records what it is given; the
// windowed game adds one that copies. A test or a scripted run therefore never
// overwrites what the person at the machine had copied, and a script's `state`
// still shows what the game copied last.
#include <string>
#include <string_view>

#include "engine/Core/Engine.h"

namespace platform {

class Clipboard : public engine::Service {
public:
    enum class Mode { Record, Use };

    explicit Clipboard(engine::Engine& engine, Mode mode = Mode::Record);

    Mode GetMode() const { return mode_; }

    // Puts text on the clipboard, or only records it; false when the clipboard refused it.
    bool Copy(std::string_view text);
    // What the game copied last (recorded or copied); empty before the first copy.
    const std::string& LastCopied() const { return lastCopied_; }

private:
    engine::Engine& engine_;
    Mode mode_;
    std::string lastCopied_;
};

}  // namespace platform
