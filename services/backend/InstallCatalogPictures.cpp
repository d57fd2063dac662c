/*
 * Copies the catalog pictures into a directory under their keys, leaves names that are already
 * taken alone and returns how many it added. A picture that fails is logged and skipped, so the
 * rest are still installed.
 */
#include <filesystem>
#include <fstream>

#include "services/backend/CatalogPictures.h"
#include "services/common/ServerLog.h"

namespace services::backend {

int InstallCatalogPictures(const std::string& dir) {
    int written = 0;
    for (const CatalogPicture& picture : CatalogPictures()) {
        const std::filesystem::path path = std::filesystem::path(dir) / std::string(picture.key);
        std::error_code error;
        // symlink_status does not follow links, so even a link with a missing target counts as
        // present and is not replaced.
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) continue;
        // Written aside and renamed, so a server never serves half a picture.
        const std::filesystem::path temporary = std::filesystem::path(dir) / ("." + std::string(picture.key) + ".new");
        {
            // Truncation clears what an interrupted run may have left under this name. The
            // enclosing block closes the stream before the rename.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(picture.bytes.data(), static_cast<std::streamsize>(picture.bytes.size()));
            if (!out) {
                LogError("cannot write the catalog picture " + temporary.string());
                continue;
            }
        }
        std::filesystem::rename(temporary, path, error);
        if (error) {
            LogError("cannot write the catalog picture " + path.string() + ": " + error.message());
            // Reuses error only after its message has been logged; the outcome of this cleanup is
            // ignored.
            std::filesystem::remove(temporary, error);
            continue;
        }
        ++written;
    }
    return written;
}

}  // namespace services::backend
