#pragma once
// A CPU image: width x height pixels of 8-bit RGBA, straight (not
// premultiplied) alpha, rows top to bottom. Art is drawn into images at
// start-up; the renderer uploads them to textures on first use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Math.h"

namespace engine {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Pixel, Pixel) = default;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Pixel fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    Pixel& at(int x, int y) { return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
    const Pixel& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
    const std::vector<Pixel>& pixels() const { return pixels_; }
    std::vector<Pixel>& pixels() { return pixels_; }

    // Bumped by anything that changes pixels after an upload, so the renderer refreshes its texture.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    bool SavePNG(const std::string& path) const;
    // The PNG encoding in memory, for a caller that writes it its own way (atomically, say).
    // None for an empty image or when encoding fails.
    std::optional<std::string> EncodePNG() const;
    static std::optional<Image> LoadPNG(const std::string& path);
    // An encoded image in memory (PNG, or any other format SDL_image reads). Safe off the main thread.
    static std::optional<Image> Decode(const void* data, size_t size);

private:
    int width_ = 0, height_ = 0;
    std::vector<Pixel> pixels_;
    uint64_t version_ = 0;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
