#include "UI/Tab.h"

#include "engine/UI/Toggle.h"
#include "Modules/ModuleAudio.h"

namespace Tessil::UI {

Tab::Tab() : moduleAudio(this) {}

void Tab::Awake() {
    if (!Toggle) return;
    Toggle->onValueChanged.Subscribe([this](bool on) { OnToggleChanged(on); }, this);
    isOn = Toggle->isOn();
}

void Tab::OnToggleChanged(bool on) {
    if (on && !isOn && moduleAudio) moduleAudio->PlaySound("Click");
    isOn = on;
}

}  // namespace Tessil::UI
