#pragma once
// The rewarded video's screen: the film the video service plays, full
// screen over everything, for `duration` seconds of real time. Ours is a
// short one of the game's own: the title squeezes while the bacteria's
// faces pop up one by one, each with its sound, and a bar fills. The close
// button (and the back key) ends it early, which counts as Skipped; only a
// film that ran to its end reports Finished. A film that cannot start (no
// parts to show it with) reports Failed at once.
//
// Shown only by Play, which only the video service calls, and the service
// only for a button the player pressed.
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "Injection/Inject.h"
#include "platform/Ads/VideoAds.h"
#include "UI/Dialog.h"

namespace engine {
class Button;
class ClipAnimation;
class RectTransform;
class Text;
}

namespace Tessil::Modules {
class ModuleAudio;
}

namespace Tessil::UI::Views {

class ViewVideo : public Dialog {
public:
    ViewVideo();

    // Scene settings.
    float duration = 5;  // real seconds
    engine::Button* btnClose = nullptr;
    engine::RectTransform* progressFill = nullptr;  // its width grows from 0 to progressWidth
    float progressWidth = 800;
    engine::Text* txtTimeLeft = nullptr;
    engine::ClipAnimation* title = nullptr;  // squeezes now and then
    std::vector<engine::RectTransform*> faces;  // pop in one after another
    std::vector<std::string> faceSounds;        // played as each face pops in

    bool IsPlaying() const { return static_cast<bool>(done_); }
    const std::string& Placement() const { return placement_; }
    double Elapsed() const { return elapsed_; }

    void Play(const std::string& placement, std::function<void(platform::VideoAds::ShowResult)> done);
    // Closing the screen while the film runs skips it.
    void Hide() override;

protected:
    void Awake() override;

private:
    engine::Routine CR_Film();
    void Finish(platform::VideoAds::ShowResult outcome);

    Injection::Inject<Modules::ModuleAudio> audio;

    std::string placement_;
    std::function<void(platform::VideoAds::ShowResult)> done_;
    engine::RoutineHandle film_;
    double elapsed_ = 0;
};

}  // namespace Tessil::UI::Views
