/*
 * Answers whether a placement has a video and plays one through the player function it was given.
 * When Show cannot play, it queues a Failed result in pending_, and EarlyUpdate hands that over
 * later. A film that does start reports straight from its done callback, and showing_ blocks a
 * second one until then.
 */
#include "platform/Ads/VideoAds.h"

#include <memory>
#include <utility>

namespace platform {

namespace {

std::optional<VideoAds::Stock> StockNamed(std::string_view name) {
    if (name == "ready") return VideoAds::Stock::Ready;
    if (name == "none") return VideoAds::Stock::None;
    if (name == "broken") return VideoAds::Stock::Broken;
    return std::nullopt;
}

}  // namespace

VideoAds::VideoAds(engine::Engine&) {}
VideoAds::VideoAds(engine::Engine&, Settings settings) : settings_(std::move(settings)) {}

std::optional<VideoAds::Settings> VideoAds::ParseSettings(std::string_view text) {
    Settings settings;
    if (text == "all") return settings;
    if (text == "none") {
        settings.otherwise = Stock::None;
        return settings;
    }
    if (text.empty()) return std::nullopt;
    while (!text.empty()) {
        // For "menu=none,shop=broken" the first pass takes "menu=none" and leaves "shop=broken";
        // with no comma left, text becomes empty and the loop ends. A repeated placement keeps its
        // last value.
        const size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const size_t equals = part.find('=');
        if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
        const std::optional<Stock> stock = StockNamed(part.substr(equals + 1));
        if (!stock) return std::nullopt;
        settings.placements[std::string(part.substr(0, equals))] = *stock;
    }
    return settings;
}

VideoAds::Stock VideoAds::StockOf(const std::string& placement) const {
    const auto it = settings_.placements.find(placement);
    return it == settings_.placements.end() ? settings_.otherwise : it->second;
}

bool VideoAds::IsReady(const std::string& placement) const { return StockOf(placement) != Stock::None; }

void VideoAds::Report(std::function<void(ShowResult)> result, ShowResult outcome) {
    pending_.emplace_back(std::move(result), outcome);
}

void VideoAds::Show(const std::string& placement, std::function<void(ShowResult)> result) {
    if (showing_ || !player_ || StockOf(placement) != Stock::Ready) {
        Report(std::move(result), ShowResult::Failed);
        return;
    }
    // Set before player_ runs: a player that calls done at once would otherwise have showing_
    // cleared first and then set for good.
    showing_ = true;
    ++shown_;
    // The film may end, or be torn down with its screen, more than once; only the first counts.
    auto reported = std::make_shared<bool>(false);
    player_(placement, [this, reported, result = std::move(result)](ShowResult outcome) {
        if (*reported) return;
        *reported = true;
        showing_ = false;
        if (result) result(outcome);
    });
}

void VideoAds::EarlyUpdate() {
    // Taken out of pending_ before calling: a callback may call Show, whose new failure then waits
    // for the next update instead of growing the list being walked.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& [result, outcome] : due)
        if (result) result(outcome);
}

}  // namespace platform
