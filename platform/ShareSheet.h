#pragma once
// The device's share sheet: a subject, a text and an optional picture handed
// to whatever the player shares them with. A desktop has no share sheet, so
// the game shows one of its own (the presenter, a dialog with the picture and
// the text), whose Copy puts the text on the clipboard and whose Save copies
// the picture into the player's pictures folder, which is what a desktop
// player expects.
//
// The pictures folder is $XDG_PICTURES_DIR, else ~/Pictures; a scripted or
// headless run is given a folder of its data folder instead (picturesFolder),
// so a test finds what was saved and no run writes into a real home.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"

namespace platform {

struct ShareItem {
    std::string subject;
    std::string text;
    std::string imagePath;  // empty: no picture
};

class ShareSheet : public engine::Service {
public:
    explicit ShareSheet(engine::Engine& engine) : engine_(engine) {}

    // Where Save writes; empty: the desktop's pictures folder.
    std::string picturesFolder;

    // The game's own sheet; without one, sharing only records the item.
    void SetPresenter(std::function<void(const ShareItem&)> show) { presenter_ = std::move(show); }
    void Share(ShareItem item);
    const std::optional<ShareItem>& LastShared() const { return lastShared_; }

    // Copies the picture into the pictures folder under a name of its own (bacteria-TIME.png);
    // the saved file's path, or nullopt with the reason in error.
    std::optional<std::string> SavePicture(const std::string& imagePath, std::string* error = nullptr);
    const std::vector<std::string>& Saved() const { return saved_; }

    // The folder Save writes into.
    std::string PicturesFolder() const;

private:
    engine::Engine& engine_;
    std::function<void(const ShareItem&)> presenter_;
    std::optional<ShareItem> lastShared_;
    std::vector<std::string> saved_;
};

}  // namespace platform
