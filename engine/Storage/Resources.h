#pragma once
// Read-only access to the shipped assets, by paths relative to the assets
// folder (Paths::assetsPath): "maps/Classic.txt", "lang/en.json".
//
// Two folders answer to the same relative paths: the source assets first,
// then the assets the build makes (Paths::generatedAssetsPath), so a caller
// never needs to know whether a file was written by hand or generated. A
// file in both is read from the source assets; List merges both folders.
//
// Every path is checked before use: an absolute path, or one whose ".."
// parts climb out of the assets folder, is refused with an error line, so
// data never makes the game read files it does not ship. (Only the path's
// text is checked; a symbolic link inside the assets is trusted.)
//
// Not here: writing (assets are read-only; player files go under
// Paths::persistentDataPath), caching, archives, asynchronous loading.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Storage/ReadFile.h"

namespace engine {

class Resources final : public Service {
public:
    explicit Resources(Engine& engine) : engine_(engine) {}

    // The file's bytes, verbatim (binary-safe). Null when it is missing (silently: absence is an
    // answer), unreadable or refused (those with an error line): a path that escapes the assets,
    // something other than a regular file, or a file larger than maxBytes (ReadFile.h).
    std::optional<std::string> LoadText(std::string_view relativePath, size_t maxBytes = kDefaultMaxFileBytes) const;
    bool Exists(std::string_view relativePath) const;

    // The names, without `extension`, of the files in `folder` (not its subfolders) that end in
    // it, sorted by name. ".txt" and "txt" mean the same; "" lists every file without its last
    // extension. A missing folder gives an empty list and one error line.
    std::vector<std::string> List(std::string_view folder, std::string_view extension) const;

    // The path on disk: under the first folder that has it, else under the source assets; "" is
    // the source assets folder itself. "" for a refused path.
    std::string FullPath(std::string_view relativePath) const;

private:
    // The checked, normalised relative path ("" for the folder itself), or null (with an error
    // line) for one that escapes the assets.
    std::optional<std::string> Check(std::string_view relativePath) const;
    // The folders searched, in order: the source assets, then the generated ones (when distinct).
    std::vector<std::string> Roots() const;
    // The path under the first root where it exists, else under the source assets.
    std::optional<std::string> Resolve(std::string_view relativePath) const;

    Engine& engine_;
};

}  // namespace engine
