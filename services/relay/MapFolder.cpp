/*
 * Turns a folder of .txt files into parsed maps. It first gathers and sorts the paths, then reads
 * each file into a bounded buffer and parses it under its file stem. A failed file costs only its
 * own map and a log line.
 */
#include "services/relay/MapFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "services/common/ServerLog.h"

namespace services::relay {

namespace fs = std::filesystem;

std::vector<Tessil::Maps::Map> LoadMapFolder(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
    // An error part way through the listing also lands here; the paths gathered before it are
    // still loaded.
    if (error) LogWarning("relay: cannot read the maps in " + folder + ": " + error.message());
    // Directory iteration has no set order, so sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    std::vector<Tessil::Maps::Map> maps;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        // Read a little past the parser's bound, so a file too large is refused with its message.
        std::string text(Tessil::Maps::kMaxMapReadBytes, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file shorter than the buffer sets the eof and fail bits, which is normal here, so only
        // bad counts.
        if (in.bad()) {
            LogWarning("relay: cannot read the map " + file.string());
            continue;
        }
        text.resize(static_cast<std::size_t>(in.gcount()));
        Tessil::Maps::MapParseResult parsed = Tessil::Maps::ParseMapAsset(file.stem().string(), text);
        if (!parsed.map) {
            LogWarning("relay: the map " + file.string() + " is left out: " + parsed.error);
            continue;
        }
        maps.push_back(std::move(*parsed.map));
    }
    return maps;
}

}  // namespace services::relay
