#pragma once
// Presentation effects of the game scene: the fade in from black each time
// the scene starts.
//
// Not here yet: the burst of coins where the store pays out (the hourly
// bonus, the rewarded video); it comes with the store's screen.
#include "engine/Tween/Tween.h"
#include "Modules/Module.h"

namespace engine {
class UIImage;
}

namespace Tessil::Modules {

class ModuleEffects : public Module {
public:
    // Scene settings.
    float fadeInDuration = 0.5f;
    engine::UIImage* imgFade = nullptr;  // full screen, over everything; never catches touches

    // Black at once, then clear over fadeInDuration.
    void FadeIn();

protected:
    void OnInit() override;
    void Start() override;

private:
    engine::TweenPtr fade_;
};

}  // namespace Tessil::Modules
