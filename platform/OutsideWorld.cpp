/*
 * Checks a link or an app id first and then passes it to Hand, which in Record mode logs and keeps
 * the request, and in Open mode keeps it once the opener has started.
 */
#include "platform/OutsideWorld.h"

#include "platform/LinkOpener.h"

namespace platform {

namespace {

constexpr std::string_view kStoreLink = "market://details?id=";
constexpr std::string_view kStoreWebPage = "https://play.google.com/store/apps/details?id=";

// No &, # or % gets through, so an id cannot add to or end the query it is appended to.
bool IsAppId(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_')) return false;
    return true;
}

bool OpenStoreWebPage(std::string_view storeLink) {
    // kStoreLink is 20 characters long, so the id starts at index 20 and is moved over unchanged.
    return OpenLink(std::string(kStoreWebPage) + std::string(storeLink.substr(kStoreLink.size())));
}

}  // namespace

OutsideWorld::OutsideWorld(engine::Engine& engine, Mode mode) : engine_(engine), mode_(mode) {}

bool OutsideWorld::OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) return false;
    return Hand(Request{"link", std::string(url)}, &platform::OpenLink);
}

bool OutsideWorld::OpenAppInStore(std::string_view appId) {
    if (!IsAppId(appId)) return false;
    return Hand(Request{"store", std::string(kStoreLink) + std::string(appId)}, &OpenStoreWebPage);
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
