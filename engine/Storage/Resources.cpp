/*
 * Maps relative asset names onto up to three root folders and reads or lists what is there. Names
 * pass through Check first, which works on the text alone; Resolve then tries the roots in the
 * order Roots gives, and the first that has the file wins. LoadText, Exists and FullPath build on
 * Resolve, while List merges the folder from all the roots instead of stopping at the first.
 */
#include "engine/Storage/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/Storage/ReadFile.h"
#include "engine/Storage/Paths.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> Resources::Check(std::string_view relativePath) const {
    const auto refuse = [&](const char* why) -> std::optional<std::string> {
        engine_.log().Error("Resources: refused \"" + std::string(relativePath) + "\": " + why);
        return std::nullopt;
    };
    // The system calls end a path at the first NUL, so the name opened would differ from the name
    // checked here.
    if (relativePath.find('\0') != std::string_view::npos) return refuse("contains a NUL character");
    const fs::path relative(relativePath);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return refuse("absolute paths are not assets");
    const fs::path normal = relative.lexically_normal();
    // Normalising folds inner steps away and leaves surviving ".." at the front, so the first part
    // is enough to test: "a/../b" becomes "b" and passes, "a/../../b" becomes "../b" and is
    // refused.
    if (!normal.empty() && *normal.begin() == "..") return refuse("it leaves the assets folder");
    // An empty string means the root folder itself, as for "" or "a/.."; a refusal is null
    // instead.
    if (normal.empty() || normal == ".") return std::string();
    return normal.string();
}

std::vector<std::string> Resources::Roots() const {
    const auto& paths = engine_.Get<Paths>();
    std::vector<std::string> roots;
    if (!paths.overlayAssetsPath().empty()) roots.push_back(paths.overlayAssetsPath());
    roots.push_back(paths.assetsPath());
    // The same folder under both settings is searched once. The comparison is of the text only.
    if (!paths.generatedAssetsPath().empty() && paths.generatedAssetsPath() != paths.assetsPath())
        roots.push_back(paths.generatedAssetsPath());
    return roots;
}

std::optional<std::string> Resources::Resolve(std::string_view relativePath) const {
    const auto relative = Check(relativePath);
    if (!relative) return std::nullopt;
    const auto roots = Roots();
    const std::string& shipped = engine_.Get<Paths>().assetsPath();  // where a missing file would belong
    if (relative->empty()) return shipped;
    for (const auto& root : roots) {
        std::error_code ec;
        const fs::path path = fs::path(root) / *relative;
        if (fs::exists(path, ec)) return path.string();
    }
    // A missing file still gets a path, so a result from Resolve does not prove that the file
    // exists.
    return (fs::path(shipped) / *relative).string();
}

std::string Resources::FullPath(std::string_view relativePath) const { return Resolve(relativePath).value_or(""); }

bool Resources::Exists(std::string_view relativePath) const {
    const auto path = Resolve(relativePath);
    std::error_code ec;
    // Checks the disk again because Resolve also answers for missing files.
    return path && fs::exists(*path, ec);
}

std::optional<std::string> Resources::LoadText(std::string_view relativePath, size_t maxBytes) const {
    const auto path = Resolve(relativePath);
    if (!path) return std::nullopt;
    std::string error;
    auto bytes = ReadWholeFile(*path, &error, maxBytes);
    // A missing file gives null without a log line; other read failures are logged.
    if (!bytes && !error.empty()) engine_.log().Error("Resources: cannot read " + *path + ": " + error);
    return bytes;
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view extension) const {
    const auto relative = Check(folder);
    if (!relative) return {};
    std::string suffix(extension);
    // "png" and ".png" ask for the same files.
    if (!suffix.empty() && suffix.front() != '.') suffix.insert(suffix.begin(), '.');

    std::vector<std::string> names;
    bool found = false;
    for (const auto& root : Roots()) {
        const fs::path path = relative->empty() ? fs::path(root) : fs::path(root) / *relative;
        std::error_code ec;
        // A root without this folder is normal; only when no root has it is that an error.
        if (!fs::is_directory(path, ec)) continue;
        found = true;
        for (const auto& entry : fs::directory_iterator(path, ec)) {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError)) continue;
            const std::string name = entry.path().filename().string();
            if (suffix.empty()) {
                // Drops just the last extension, so "a.tar.gz" is listed as "a.tar", and "hit.png"
                // and "hit.ogg" merge into one "hit" below.
                names.push_back(entry.path().stem().string());
            } else if (name.size() > suffix.size() && name.ends_with(suffix)) {
                names.push_back(name.substr(0, name.size() - suffix.size()));
            }
        }
        if (ec) engine_.log().Error("Resources: cannot list " + path.string() + ": " + ec.message());
    }
    if (!found) {
        engine_.log().Error("Resources: no folder " + (fs::path(Roots().front()) / *relative).string());
        return {};
    }
    // Directory order is unspecified, and unique removes only neighbours, so the sort has to come
    // first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());  // a file in both folders counts once
    return names;
}

}  // namespace engine
