#pragma once
// Downloaded pictures by key (an address or a content key), shared by every
// screen for the life of the running game. It lives in the engine, so a new
// game (a test's fresh engine) starts with an empty one. Only successful
// downloads are kept: a failed one is tried again by the next caller.
#include <string>
#include <unordered_map>

#include "engine/Core/Engine.h"
#include "engine/Render/Image.h"

namespace Tessil::Utils {

class TextureCache final : public engine::Service {
public:
    explicit TextureCache(engine::Engine&) {}

    engine::ImagePtr Find(const std::string& key) const {
        const auto it = images_.find(key);
        return it == images_.end() ? nullptr : it->second;
    }
    // The first picture stored under a key stays.
    void Add(const std::string& key, engine::ImagePtr image) {
        if (image) images_.emplace(key, std::move(image));
    }
    size_t size() const { return images_.size(); }

private:
    std::unordered_map<std::string, engine::ImagePtr> images_;
};

}  // namespace Tessil::Utils
