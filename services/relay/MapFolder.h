#pragma once
// The maps the room service's matches are played on: the game's own map files
// (NAME.txt, read by the same bounded parser as the game), so both know a
// map by the same name and build the same board from it.
#include <string>
#include <vector>

#include "rules/Maps/Map.h"

namespace services::relay {

// Every NAME.txt of the folder that parses, in name order; a file that does not parse or
// cannot be read is left out with a log line. None when the folder cannot be read.
std::vector<Tessil::Maps::Map> LoadMapFolder(const std::string& folder);

}  // namespace services::relay
