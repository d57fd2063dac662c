#pragma once
// One toggle of the tab bar, an injection target like modules and views.
// It follows its toggle's state and plays a click when the tab turns on.
// The "IsOn" look is the toggle's own on-graphic: the engine has no
// animation controller with parameters, so nothing else is animated.
#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace engine {
class Toggle;
}

namespace Tessil::Modules {
class ModuleAudio;
}

namespace Tessil::UI {

class Tab : public engine::Component, public Injection::Injectable {
public:
    Tab();

    engine::Toggle* Toggle = nullptr;  // scene: the tab's toggle, one of the bar's group

    bool IsOn() const { return isOn; }

protected:
    void Awake() override;

private:
    void OnToggleChanged(bool on);

    Injection::Inject<Modules::ModuleAudio> moduleAudio;
    bool isOn = false;
};

}  // namespace Tessil::UI
