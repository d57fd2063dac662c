#pragma once
// Presentation effects of the game scene: the fade in from black each time
// the scene starts, and a burst of coins where the store pays out (at the
// hourly bonus's button when it is claimed, at the video's button when the
// store's video was watched to the end). Several bursts may fly at once.
#include <vector>

#include "engine/Render/Sprite.h"
#include "engine/Tween/Tween.h"
#include "Injection/Inject.h"
#include "Modules/Module.h"

namespace engine {
class RectTransform;
class UIImage;
}

namespace Tessil::Modules {

class ModuleStore;

class ModuleEffects : public Module {
public:
    // Scene settings.
    float fadeInDuration = 0.5f;
    engine::UIImage* imgFade = nullptr;  // full screen, over everything; never catches touches

    engine::SpritePtr coinSprite;  // one coin of a burst
    int coinsPerBurst = 12;
    float coinsLifetime = 0.9f;  // seconds a burst's coins fly before they go

    ModuleEffects();

    // Black at once, then clear over fadeInDuration.
    void FadeIn();
    // A burst of coins from the middle of `at`, over it; gone after coinsLifetime.
    void PlayCoinsEffect(engine::RectTransform& at);
    int BurstsPlaying() const { return static_cast<int>(bursts_.size()); }

protected:
    void OnInit() override;
    void Start() override;

private:
    Injection::Inject<ModuleStore> store;
    engine::TweenPtr fade_;
    std::vector<engine::GameObject*> bursts_;
};

}  // namespace Tessil::Modules
