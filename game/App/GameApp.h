#pragma once
// Runs the game: sets up the engine's services, builds the scene, and then
// either opens the window and plays, or drives the game from a script.
#include <iosfwd>

#include "App/GameOptions.h"

namespace Tessil::App {

// Exit code: 0, or 2 for bad input (options, script, map name). A script "-" is read from in.
int RunGame(const GameOptions& options, std::ostream& out, std::ostream& err, std::istream* in = nullptr);

}  // namespace Tessil::App
