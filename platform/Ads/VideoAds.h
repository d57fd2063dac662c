#pragma once
// The video advertising service, as the game sees it: per placement id,
// whether a rewarded video is ready, and playing one with its outcome.
//
// Ours is a stand-in with no outside service behind it: a "video" is a short
// film of the game's own, which the game hands over as the player
// (SetPlayer) and which plays full-screen only when the player asked for it
// by a button; nothing here ever starts a video by itself. Which placements
// have a video ready is a setting (`--videos`), so a test can have none, or
// one that fails when played.
//
// Every Show reports exactly once, on the main thread: Finished only when
// the film ran to its end, Skipped when it was closed early, Failed when it
// could not play (nothing ready, no player, another video still showing).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"

namespace platform {

class VideoAds : public engine::Service {
public:
    enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
    // What a placement has: nothing, a video, or a video that fails when it is played.
    enum class Stock { None, Ready, Broken };

    struct Settings {
        std::map<std::string, Stock> placements;  // placement id to its stock
        Stock otherwise = Stock::Ready;           // every placement not listed
    };
    // Plays placement's film and calls done with its outcome, once.
    using Player = std::function<void(const std::string& placement, std::function<void(ShowResult)> done)>;

    explicit VideoAds(engine::Engine& engine);  // every placement ready
    VideoAds(engine::Engine& engine, Settings settings);

    // "all" or "none", or a comma-separated list of PLACEMENT=ready|none|broken (the others ready).
    // None for anything else.
    static std::optional<Settings> ParseSettings(std::string_view text);

    void Configure(Settings settings) { settings_ = std::move(settings); }
    void SetPlayer(Player player) { player_ = std::move(player); }

    // A video is ready for the placement (a broken one says so too: it fails only when played).
    bool IsReady(const std::string& placement) const;
    void Show(const std::string& placement, std::function<void(ShowResult)> result);
    bool IsShowing() const { return showing_; }
    // Videos started so far: a test can see that nothing played unasked.
    int ShownCount() const { return shown_; }

    void EarlyUpdate() override;

private:
    Stock StockOf(const std::string& placement) const;
    void Report(std::function<void(ShowResult)> result, ShowResult outcome);

    Settings settings_;
    Player player_;
    bool showing_ = false;
    int shown_ = 0;
    // Failures found before anything plays are reported on the next frame, as a real service would
    // answer later: a caller never has its result inside its own call.
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> pending_;
};

}  // namespace platform
