#pragma once
// A player who presses everything, fast: seeded random taps anywhere, taps whose press and
// release land in one frame, two taps in one frame, a release followed by a move in the same
// frame, drags, hovering, back keys and pauses. Everything goes into the platform's event queue,
// so it takes the way a real mouse's events take (pump, Input, event system) and finds what only
// that way shows. The same seed plays the same events.
#include <cstdint>
#include <functional>

#include "engine/Core/Engine.h"

namespace Tessil::App {

// Plays `gestures` gestures; frames(n) runs n frames and answers false to stop the run.
// False when the queue refused an event or frames stopped the run.
bool RunMonkey(engine::Engine& engine, uint64_t seed, int gestures, const std::function<bool(int frames)>& frames);

}  // namespace Tessil::App
