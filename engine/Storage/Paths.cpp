/*
 * Works out once, in the constructor, where data, cache and assets live: from the options first,
 * then the environment, then fixed defaults. The two writable folders are only named there; Ensure
 * creates each one when its accessor is called and remembers the success. The asset folders are
 * neither created nor checked here, so a wrong one shows only when something looks inside it.
 */
#include "engine/Storage/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

#ifndef BACTERIA_ASSETS_DIR
#define BACTERIA_ASSETS_DIR "assets"
#endif
#ifndef BACTERIA_GENERATED_ASSETS_DIR
#define BACTERIA_GENERATED_ASSETS_DIR "build/assets"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "bacteria";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to nothing both come out empty, so callers fall through to
    // their next choice in either case.
    return value ? std::string(value) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string XdgFolder(const char* variable, const char* underHome) {
    const std::string value = Environment(variable);
    if (!value.empty() && value.front() == '/') return value;
    std::string home = Environment("HOME");
    if (home.empty()) {
        // Without HOME, the account entry of the real user id supplies the home folder.
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    if (home.empty()) return (fs::temp_directory_path() / ("bacteria-" + std::to_string(::getuid()))).string();
    return (fs::path(home) / underHome).string();
}

// Stops at one character, so "/" stays the root while "/srv/data//" becomes "/srv/data". Empty
// stays empty.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

Paths::Paths(Engine& engine, PathsOptions options) : engine_(engine) {
    if (!options.dataDir.empty()) {
        data_.path = WithoutTrailingSlash(options.dataDir);
        cache_.path = (fs::path(data_.path) / "cache").string();
    } else {
        data_.path = (fs::path(XdgFolder("XDG_DATA_HOME", ".local/share")) / kAppFolder).string();
        cache_.path = (fs::path(XdgFolder("XDG_CACHE_HOME", ".cache")) / kAppFolder).string();
    }
    assets_ = options.assetsDir;
    if (assets_.empty()) assets_ = Environment("BACTERIA_ASSETS");
    if (assets_.empty()) assets_ = BACTERIA_ASSETS_DIR;
    assets_ = WithoutTrailingSlash(assets_);
    overlay_ = options.overlayAssetsDir.empty() ? std::string() : WithoutTrailingSlash(options.overlayAssetsDir);
    generatedAssets_ = options.generatedAssetsDir;
    if (generatedAssets_.empty()) generatedAssets_ = Environment("BACTERIA_GENERATED_ASSETS");
    if (generatedAssets_.empty()) generatedAssets_ = BACTERIA_GENERATED_ASSETS_DIR;
    generatedAssets_ = WithoutTrailingSlash(generatedAssets_);
}

const std::string& Paths::persistentDataPath() const { return Ensure(data_); }
const std::string& Paths::temporaryCachePath() const { return Ensure(cache_); }

const std::string& Paths::Ensure(Folder& folder) const {
    // After one success later calls skip the disk, so a folder deleted during the run is not made
    // again.
    if (folder.ensured) return folder.path;
    std::error_code ec;
    fs::create_directories(folder.path, ec);
    // An existing folder is no error for create_directories, so a second run passes here too.
    if (!ec && fs::is_directory(folder.path, ec)) {
        folder.ensured = true;
    } else if (!folder.reported) {  // tried again on the next use, reported once
        folder.reported = true;
        engine_.log().Error("Paths: cannot create the folder " + folder.path + (ec ? ": " + ec.message() : ""));
    }
    return folder.path;
}

}  // namespace engine
