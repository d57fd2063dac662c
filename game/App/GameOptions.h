#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend/BackendAddress.h"

namespace Tessil::App {

struct GameOptions {
    std::string map;        // --map NAME: the first match's map (asset name)
    std::string dataDir;    // --data-dir DIR: where preferences and saved files live
    std::string assetsDir;  // --assets DIR: an assets folder looked in before the game's own
    std::string script;     // --script FILE: drive the game headless from a command file
    bool headless = false;  // --headless: no window, off-screen rendering
    int width = 540;        // --size WxH: the canvas in logical pixels
    int height = 960;
    std::string mode;  // --mode hotseat|ai|tutorial: the kind of the first match; empty: none asked
    int aiLevel = 2;                // --ai-level N: the computer's search depth
    bool aiLevelChosen = false;     // --ai-level was given
    uint64_t seed = 0;              // --seed S: the computer's choices repeat from run to run
    std::string language;           // --lang CODE: eng, rus, deu, dut, esp, fra, ita, jpn or chn for this run
    bool console = false;           // --console: the development console with the log
    bool recordOutside = false;     // --record-outside: links are logged, not opened (always so headless)
    std::string server;             // --server [http[s]://]HOST[:PORT]: the back-end to sign in to; empty: embedded
    std::string serverCa;           // --server-ca FILE: the authorities an https back-end is checked against
    bool offline = false;           // --offline: no back-end at all, even at a window
    std::string videos = "all";     // --videos: which placements have a rewarded video ready
    bool help = false;

    // The back-end given by --server (already checked by the parser).
    std::optional<platform::BackendAddress> ServerAddress() const { return platform::ParseBackendAddress(server); }
};

struct ParseResult {
    std::optional<GameOptions> options;
    std::string error;  // set when options is empty
};

ParseResult ParseGameOptions(const std::vector<std::string>& args);
std::string GameUsage();

}  // namespace Tessil::App
