#pragma once
// The first scene of the app: it fades in, loads the game scene in the
// background while a bar and a percentage show the progress, fades to black
// and hands over to the game scene. Everything runs in real time.
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Routine.h"

namespace engine {
class Slider;
class Text;
class UIImage;
}

namespace Tessil {

class Intro : public engine::Component {
public:
    // Scene settings.
    engine::Text* txtStatus = nullptr;
    engine::Slider* sliderStatus = nullptr;
    engine::UIImage* imgFade = nullptr;  // full screen
    float delay = 0.5f;
    float fadeDuration = 1.0f;
    std::string gameScene = "Game";

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine CR_Load();
    void Fade(float alpha, float duration);  // starts the fade; does not wait for it
};

}  // namespace Tessil
