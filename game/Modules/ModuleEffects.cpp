#include "Modules/ModuleEffects.h"

#include "engine/UI/UIImage.h"

namespace Tessil::Modules {

void ModuleEffects::OnInit() {
    if (imgFade) imgFade->color = engine::Color::Black();
}

void ModuleEffects::Start() { FadeIn(); }

void ModuleEffects::FadeIn() {
    if (!imgFade) return;
    if (fade_) fade_->Kill();
    engine::UIImage* image = imgFade;
    image->color = engine::Color::Black();
    image->gameObject().SetActive(true);
    fade_ = engine::DOColor(
        &image->gameObject(), [image] { return image->color; }, [image](engine::Color c) { image->color = c; },
        engine::Color{0, 0, 0, 0}, fadeInDuration);
    // A clear image still costs a full-screen draw each frame.
    fade_->OnComplete([image] { image->gameObject().SetActive(false); });
}

}  // namespace Tessil::Modules
