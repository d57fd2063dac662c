#include "platform/OutsideWorld.h"

#include "platform/LinkOpener.h"

namespace platform {

OutsideWorld::OutsideWorld(engine::Engine& engine, Mode mode) : engine_(engine), mode_(mode) {}

bool OutsideWorld::OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) return false;
    return Hand(Request{"link", std::string(url)}, &platform::OpenLink);
}

bool OutsideWorld::Hand(Request request, bool (*opener)(std::string_view)) {
    if (mode_ == Mode::Record) {
        engine_.log().Info("Not opened (recorded): " + request.kind + " " + request.target);
        requests_.push_back(std::move(request));
        return true;
    }
    if (!opener(request.target)) return false;
    requests_.push_back(std::move(request));
    return true;
}

}  // namespace platform
