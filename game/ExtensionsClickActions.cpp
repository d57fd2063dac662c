#include "Extensions.h"

#include "engine/UI/Button.h"
#include "engine/UI/Toggle.h"
#include "Modules/ModuleAudio.h"

namespace Tessil::Extensions {

namespace {

// Looked up at each press rather than kept: the helpers are free functions of no one scene, and a
// registry walk is nothing next to a tap.
void PlayClick(engine::Component& control) {
    if (auto* audio = Modules::Module::As<Modules::ModuleAudio>(control.engine())) audio->PlaySound("Click");
}

}  // namespace

void SetClickAction(engine::Button& button, std::function<void()> action) {
    button.onClick.Clear();
    engine::Button* control = &button;
    // Owned by the button: the listener goes with the control (and the view that holds it).
    button.onClick.Subscribe([control, action = std::move(action)] {
        PlayClick(*control);
        if (action) action();
    }, control);
}

void SetToggleAction(engine::Toggle& toggle, std::function<void(bool)> action) {
    toggle.onValueChanged.Clear();
    engine::Toggle* control = &toggle;
    toggle.onValueChanged.Subscribe([control, action = std::move(action)](bool on) {
        if (on) PlayClick(*control);
        if (action) action(on);
    }, control);
}

}  // namespace Tessil::Extensions
