#include "bacteria-ai/MapFile.h"

#include <filesystem>
#include <fstream>

namespace bacteria_ai {

namespace Maps = Tessil::Modules::Maps;

std::optional<AnyState> StateFromMapText(const std::string& name, const std::string& text,
                                      std::optional<MapType> bareText, std::string& error) {
    Maps::MapParseResult parsed = bareText ? Maps::ParseMapText(name, *bareText, {}, "", text)
                                           : Maps::ParseMapAsset(name, text);
    if (!parsed.map) {
        error = name + ": " + parsed.error;
        return std::nullopt;
    }
    std::string why;
    std::optional<AnyState> state = Tessil::Modules::AI::StateFromMap(*parsed.map, &why);
    if (!state) error = name + ": " + why;
    return state;
}

std::optional<AnyState> LoadMapFile(const std::string& path, std::optional<MapType> bareText, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
    // One byte past the largest file the parser takes is enough for it to refuse the file.
    std::string text(Maps::kMaxMapFileBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    return StateFromMapText(std::filesystem::path(path).stem().string(), text, bareText, error);
}

}  // namespace bacteria_ai
