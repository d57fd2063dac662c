#pragma once
// Reading a board for the tool, with the game's own map parser, so the tool
// refuses exactly the files the game refuses, with the same message. A file
// is a map asset (header lines, then "data:") unless the caller says it is a
// bare map text, which then gets the same checks as an asset's text.
#include <optional>
#include <string>

#include "rules/AI/State.h"
#include "rules/Maps/Map.h"

namespace bacteria_ai {

using Tessil::Modules::AI::AnyState;
using Tessil::Modules::AI::State;
using MapType = Tessil::Modules::Maps::Map::Types;

// bareText: none for a map asset; else the text is a bare map text of that geometry.
// The fast State for boards of up to 128 playable cells, else the wide one.
std::optional<AnyState> StateFromMapText(const std::string& name, const std::string& text,
                                      std::optional<MapType> bareText, std::string& error);
std::optional<AnyState> LoadMapFile(const std::string& path, std::optional<MapType> bareText, std::string& error);

}  // namespace bacteria_ai
