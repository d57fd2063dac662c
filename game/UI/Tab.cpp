/*
 * Turns toggle changes into a click sound and a call to show the tab's view.
 */
#include "UI/Tab.h"

#include "engine/UI/Toggle.h"
#include "Modules/ModuleAudio.h"
#include "Modules/UI/ModuleView.h"

namespace Tessil::UI {

Tab::Tab() : moduleAudio(this), moduleView(this) {}

void Tab::Awake() {
    if (!Toggle) return;
    Toggle->onValueChanged.Subscribe([this](bool on) { OnToggleChanged(on); }, this);
    // Read directly, so a tab already on at start makes no click here.
    isOn = Toggle->isOn();
}

void Tab::OnToggleChanged(bool on) {
    if (on && !isOn && moduleAudio) moduleAudio->PlaySound("Click");
    isOn = on;
    if (on && view && moduleView) moduleView->ShowView(view);
}

}  // namespace Tessil::UI
