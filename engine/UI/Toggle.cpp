#include "engine/UI/Toggle.h"

#include "engine/UI/Graphic.h"
#include "engine/UI/ToggleGroup.h"

namespace engine {

// The check mark is usually assigned after the toggle is added: show the state once both exist.
void Toggle::Start() {
    Selectable::Start();
    ShowState();
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

void Toggle::ShowState() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    if (!on && group_ && !group_->MaySwitchOff(*this)) return;
    SetIsOnWithoutNotify(on);
    // The others go off after this one is on, so a listener never sees the group with none on.
    if (on && group_) group_->TurnedOn(*this);
    onValueChanged.Raise(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == group_) return;
    if (group_) group_->Unregister(*this);
    group_ = group;
    if (!group_) return;
    group_->Register(*this);
    if (isOn_) group_->TurnedOn(*this);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
