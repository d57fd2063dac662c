/*
 * Turns map text, given directly or read from a path, into a search state. Loading a file ends in
 * the same text function, so both entries share one parse and one conversion. Failure gives an
 * empty result and fills error with the name or path, a colon and the reason; on success error is
 * left as it was.
 */
#include "bacteria-ai/MapFile.h"

#include <filesystem>

#include "engine/Storage/ReadFile.h"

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
    // The game's own reader and limit: a FIFO or an oversized file is refused, never waited on.
    std::string why;
    const std::optional<std::string> text = engine::ReadWholeFile(path, &why, Maps::kMaxMapReadBytes);
    if (!text) {
        error = path + ": cannot read the file" + (why.empty() ? "" : ": " + why);
        return std::nullopt;
    }
    // The stem becomes the map's name: boards/small.map is reported as "small" if its text is
    // refused, while a failed read names the whole path.
    return StateFromMapText(std::filesystem::path(path).stem().string(), *text, bareText, error);
}

}  // namespace bacteria_ai
