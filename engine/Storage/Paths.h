#pragma once
// Where the game keeps things: the player's data (preferences, saved
// files), a cache it may lose at any time, the shipped assets and the
// assets the build makes (synthesised sounds and music).
//
//   persistentDataPath()  options.dataDir, else $XDG_DATA_HOME/bacteria,
//                         else ~/.local/share/bacteria
//   temporaryCachePath()  <dataDir>/cache when dataDir is given (so a test or
//                         a second player keeps everything in one place),
//                         else $XDG_CACHE_HOME/bacteria, else ~/.cache/bacteria
//   assetsPath()          options.assetsDir, else $BACTERIA_ASSETS, else the
//                         folder the build was configured with
//   generatedAssetsPath() options.generatedAssetsDir, else
//                         $BACTERIA_GENERATED_ASSETS, else <build>/assets
//
// The two writable folders are created on first use (one error line if that
// fails, and another try at the next use; the path is answered anyway). Paths have no trailing slash. The
// environment is read once, when the service is made. Relative XDG values
// are ignored, as the XDG rules say.
//
// Not here: per-platform conventions other than XDG, quotas, clean-up.
#include <string>

#include "engine/Core/Engine.h"

namespace engine {

struct PathsOptions {
    std::string dataDir;    // empty: the XDG default
    std::string assetsDir;  // empty: $BACTERIA_ASSETS or the build's assets folder
    std::string generatedAssetsDir = {};  // empty: $BACTERIA_GENERATED_ASSETS or the build's output
    std::string overlayAssetsDir = {};    // searched before the others (tests, mods); empty: none
};

class Paths final : public Service {
public:
    explicit Paths(Engine& engine, PathsOptions options = {});

    const std::string& persistentDataPath() const;
    const std::string& temporaryCachePath() const;
    const std::string& assetsPath() const { return assets_; }
    const std::string& overlayAssetsPath() const { return overlay_; }
    const std::string& generatedAssetsPath() const { return generatedAssets_; }

private:
    struct Folder {
        std::string path;
        bool ensured = false;
        bool reported = false;
    };
    const std::string& Ensure(Folder& folder) const;

    Engine& engine_;
    mutable Folder data_;
    mutable Folder cache_;
    std::string assets_;
    std::string overlay_;
    std::string generatedAssets_;
};

}  // namespace engine
