#include "bacteria-ai/MapFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Modules/Maps/Map.h"

namespace bacteria_ai {

namespace {

using Tessil::Modules::Maps::Map;

bool IsAsset(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line == "data:") return true;
    }
    return false;
}

}  // namespace

std::optional<State> StateFromMapText(const std::string& name, const std::string& text, bool hexForBareText,
                                      std::string& error) {
    std::optional<Map> map;
    if (IsAsset(text)) {
        Tessil::Modules::Maps::MapParseResult parsed = Tessil::Modules::Maps::ParseMapAsset(name, text);
        if (!parsed.map) {
            error = name + ": " + parsed.error;
            return std::nullopt;
        }
        map = std::move(parsed.map);
    } else {
        map = Map(name, hexForBareText ? Map::Types::Hexagons : Map::Types::Squares, {}, "", text);
        if (map->Width() <= 0) {
            error = name + ": a map text needs at least two rows and a non-empty first row";
            return std::nullopt;
        }
    }
    std::string why;
    std::optional<State> state = State::FromMap(*map, &why);
    if (!state) error = name + ": " + why;
    return state;
}

std::optional<State> LoadMapFile(const std::string& path, bool hexForBareText, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return StateFromMapText(std::filesystem::path(path).stem().string(), text.str(), hexForBareText, error);
}

}  // namespace bacteria_ai
