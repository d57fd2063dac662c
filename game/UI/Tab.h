#pragma once
// One toggle of the tab bar, an injection target like modules and views.
// It follows its toggle's state; turning on it plays a click and shows its
// screen.
// The "IsOn" look is the toggle's own on-graphic: the engine has no
// animation controller with parameters, so nothing else is animated.
#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace engine {
class Toggle;
}

namespace Tessil::Modules {
class ModuleAudio;
class ModuleView;
}

namespace Tessil::UI {

class View;

class Tab : public engine::Component, public Injection::Injectable {
public:
    Tab();

    engine::Toggle* Toggle = nullptr;  // scene: the tab's toggle, one of the bar's group
    UI::View* view = nullptr;          // scene: the screen it opens

    bool IsOn() const { return isOn; }

protected:
    void Awake() override;

private:
    void OnToggleChanged(bool on);

    Injection::Inject<Modules::ModuleAudio> moduleAudio;
    Injection::Inject<Modules::ModuleView> moduleView;
    bool isOn = false;
};

}  // namespace Tessil::UI
