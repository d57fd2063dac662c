#pragma once
// Reading a board for the tool: a map asset (header lines, then "data:") or a
// bare map text. A file is an asset when one of its lines is "data:".
#include <optional>
#include <string>

#include "Modules/AI/State.h"

namespace bacteria_ai {

using Tessil::Modules::AI::State;

// hexForBareText chooses the geometry of a bare text; an asset names its own.
std::optional<State> StateFromMapText(const std::string& name, const std::string& text, bool hexForBareText,
                                      std::string& error);
std::optional<State> LoadMapFile(const std::string& path, bool hexForBareText, std::string& error);

}  // namespace bacteria_ai
