/*
 * Runs the reward film as a coroutine and hands its outcome to the callback given to Play, at most
 * once. Play stores the callback, resets the screen and starts CR_Film; the film's end and an
 * early Hide both lead to Finish, with Finished or Skipped. The stored callback doubles as the
 * sign that a film is running, and Play and Hide decide by it.
 */
#include "UI/Views/ViewVideo.h"

#include <algorithm>
#include <cmath>

#include "engine/Anim/ClipAnimation.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/ModuleAudio.h"

namespace Tessil::UI::Views {

using platform::VideoAds;

ViewVideo::ViewVideo() : audio(this, Injection::Optional) {}

void ViewVideo::Awake() {
    Skippable = false;  // a stray tap beside the film must not end it
    if (btnClose) Extensions::SetClickAction(*btnClose, [this] { Hide(); });
    Dialog::Awake();
}

void ViewVideo::Play(const std::string& placement, std::function<void(VideoAds::ShowResult)> done) {
    // A second request during a film is answered Failed and leaves the running one untouched.
    if (done_ || !progressFill) {
        if (done) done(VideoAds::ShowResult::Failed);
        return;
    }
    placement_ = placement;
    done_ = std::move(done);
    elapsed_ = 0;
    for (engine::RectTransform* face : faces) face->gameObject().localScale = {0, 0, 1};
    progressFill->sizeDelta.x = 0;
    Show();
    film_ = StartRoutine(CR_Film());
}

engine::Routine ViewVideo::CR_Film() {
    // Real time: the film runs its length whatever the game's time scale.
    const double start = engine().clock().Now();
    size_t facesShown = 0;
    double nextSqueeze = 0.4;
    while (elapsed_ < duration) {
        const float t = static_cast<float>(elapsed_ / duration);
        progressFill->sizeDelta.x = progressWidth * t;
        if (txtTimeLeft) txtTimeLeft->text = std::to_string(static_cast<int>(std::ceil(duration - elapsed_)));
        // The faces pop in spread over the film, the last one before its end.
        const size_t due = std::min(faces.size(), static_cast<size_t>(t * (faces.size() + 1)));
        // With 4 faces and 5 seconds, t * 5 reaches 1 at 1 s and 4 at 4 s; a slow frame that
        // passes several marks pops all of them here.
        while (facesShown < due) {
            engine::DOScale(faces[facesShown]->gameObject(), 1.0f, 0.25f)->SetEase(engine::Ease::OutBack);
            if (audio && facesShown < faceSounds.size()) audio->PlaySound(faceSounds[facesShown]);
            ++facesShown;
        }
        if (title && elapsed_ >= nextSqueeze) {
            title->Play("Squeeze", false);
            nextSqueeze += 1.3;
        }
        co_await engine::wait::NextFrame();
        elapsed_ = engine().clock().Now() - start;
    }
    // The loop last drew the bar before the end was reached, so it is filled here.
    progressFill->sizeDelta.x = progressWidth;
    Finish(VideoAds::ShowResult::Finished);
}

void ViewVideo::Finish(VideoAds::ShowResult outcome) {
    // Emptied before the callback runs, or Play would refuse a film started from it.
    auto done = std::move(done_);
    done_ = nullptr;
    StopRoutine(film_);
    if (IsVisible()) Dialog::Hide();
    if (done) done(outcome);
}

void ViewVideo::Hide() {
    if (done_) {
        Finish(VideoAds::ShowResult::Skipped);
        return;
    }
    Dialog::Hide();
}

}  // namespace Tessil::UI::Views
