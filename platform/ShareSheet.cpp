/*
 * Hands a shared item to the presenter and copies pictures into a folder under time-stamped names.
 * Share records the item before presenting it, while SavePicture asks PicturesFolder for the place
 * and remembers each file it wrote.
 */
#include "platform/ShareSheet.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace platform {

void ShareSheet::Share(ShareItem item) {
    lastShared_ = item;
    engine_.log().Info("Shared: " + item.text + (item.imagePath.empty() ? "" : " with " + item.imagePath));
    if (presenter_) presenter_(item);
}

std::string ShareSheet::PicturesFolder() const {
    if (!picturesFolder.empty()) return picturesFolder;
    // A variable that is set but empty counts as unset; with no HOME either, the result is
    // ./Pictures.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/Pictures";
}

std::optional<std::string> ShareSheet::SavePicture(const std::string& imagePath, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path folder = PicturesFolder();
    fs::create_directories(folder, failed);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // A second save within the same second gets a number rather than overwriting the first.
    fs::path target = folder / ("bacteria-" + std::string(stamp) + ".png");
    for (int n = 2; fs::exists(target, failed); ++n) target = folder / ("bacteria-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    // The outcome rests on this call alone, as it overwrites failed: a folder that could not be
    // created shows up here as a failed copy. With copy_options::none an existing target is an
    // error, not overwritten.
    fs::copy_file(imagePath, target, fs::copy_options::none, failed);
    if (failed) {
        if (error) *error = "cannot save " + target.string() + ": " + failed.message();
        return std::nullopt;
    }
    saved_.push_back(target.string());
    engine_.log().Info("Saved the picture as " + target.string());
    return target.string();
}

}  // namespace platform
