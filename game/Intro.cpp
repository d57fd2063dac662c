/*
 * Drives the start screen: Awake blackens the cover and ties the text to the slider, then Start
 * launches CR_Load, which does the fading, loading and handover. Progress reaches the text only
 * through the slider's change event. Image, slider and text may each be null, and the load then
 * runs without that part.
 */
#include "Intro.h"

#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Core/Scenes.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace Tessil {

void Intro::Awake() {
    if (imgFade) imgFade->color = engine::Color::Black();
    if (sliderStatus && txtStatus) {
        engine::Text* status = txtStatus;
        sliderStatus->onValueChanged.Subscribe(
            [status](float value) {
                // The small addend keeps floor from losing a percent to float rounding: 28.99999
                // still shows as 29%.
                status->text = std::to_string(static_cast<int>(std::floor(value * 100.0f + 1e-4f))) + "%";
            },
            this);
        status->text = "0%";
    }
}

void Intro::Start() { StartRoutine(CR_Load()); }

void Intro::Fade(float alpha, float duration) {
    if (!imgFade) return;
    engine::UIImage* image = imgFade;
    // Starting from the current colour changes alpha alone, so the cover stays black.
    engine::Color end = image->color;
    end.a = alpha;
    engine::DOColor(
        &image->gameObject(), [image] { return image->color; }, [image](engine::Color c) { image->color = c; }, end,
        duration)
        ->SetEase(engine::Ease::Linear)
        ->SetRealTime();
}

engine::Routine Intro::CR_Load() {
    // The waits overlap the fades: loading starts `delay` after the scene does.
    Fade(0, fadeDuration * 0.5f);
    co_await engine::wait::RealSeconds(delay);

    auto& scenes = engine().Get<engine::Scenes>();
    auto load = scenes.LoadSceneAsync(gameScene);
    if (!load) {
        engine().log().Error("[Intro] There is no scene " + gameScene + " to load");
        co_return;
    }
    // The wait ends at 0.9, so dividing by 0.9 stretches that range over the whole bar: 0.45 shows
    // as 0.5.
    while (load->progress() < 0.9f) {
        if (sliderStatus) sliderStatus->SetValue(load->progress() / 0.9f);
        co_await engine::wait::NextFrame();
    }
    if (sliderStatus) sliderStatus->SetValue(1);

    Fade(1, fadeDuration);
    co_await engine::wait::RealSeconds(fadeDuration);
    load->allowSceneActivation = true;
    // The game scene destroys this object when it takes over, which ends the routine.
    const engine::SceneLoad* loading = load.get();  // a plain pointer: see the note on Until
    co_await engine::wait::Until([loading] { return loading->isDone(); });
}

}  // namespace Tessil
