#pragma once
// Rewarded videos: whether a placement has one ready, playing one the
// player asked for, and the game-over screen's extra coins once its video
// was watched to the end. The videos themselves are the platform's
// (platform::VideoAds); this module asks it and gives it the film to play
// (the screen VideoPlayer below, which the scene provides).
//
// The extra coins are asked for once per video: the server pays them once
// per rewarded match whatever is asked, and a second request would only
// be answered with nothing more.
#include <functional>
#include <string>

#include "engine/Core/Event.h"
#include "Injection/Inject.h"
#include "Modules/Module.h"

namespace platform {
class VideoAds;
}

namespace Tessil::UI::Views {
class ViewVideo;
}

namespace Tessil::Modules {

class ModuleStore;

class ModuleAds : public Module {
public:
    ModuleAds();

    static constexpr const char* kStorePlacement = "rewardedVideo";
    static constexpr const char* kGameoverPlacement = "rewardedgameover";

    engine::Event<int> OnAdRewardReceived;  // coins the game-over video earned

    bool IsRewardedReady() const;
    bool IsRewardGameoverReady() const;
    // Plays a video of the placement when one is ready (else nothing happens and completed is not
    // called); completed learns whether it was watched to the end.
    void TryShowRewarded(const std::string& id, std::function<void(bool)> completed);
    // The game-over video and its reward: result(false) at once after the video was asked for,
    // result(true) once the server paid.
    void AskGameoverReward(bool isLocalPlayerWinner, std::function<void(bool)> result);

protected:
    void OnInit() override;

private:
    platform::VideoAds* Service() const;

    Injection::Inject<ModuleStore> store;
    Injection::Inject<UI::Views::ViewVideo> video;
};

}  // namespace Tessil::Modules
