/*
 * Keeps at most one toggle of a list on by switching the others off. Toggles enter and leave the
 * list through Toggle::SetGroup, while Toggle::SetIsOn asks MaySwitchOff before going off and
 * calls TurnedOn after going on. The list keeps joining order, which decides which toggle
 * FirstActiveToggle finds and which one Start turns on.
 */
#include "engine/UI/ToggleGroup.h"

#include <algorithm>

#include "engine/UI/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;  // this is the one way to clear a group that forbids it
    const std::vector<Toggle*> snapshot = toggles_;
    for (Toggle* t : snapshot) t->SetIsOn(false);
    // Overwrites whatever a listener assigned to allowSwitchOff during the loop.
    allowSwitchOff = allowed;
}

void ToggleGroup::Start() {
    if (!allowSwitchOff && !toggles_.empty() && !AnyTogglesOn()) toggles_.front()->SetIsOn(true);
}

void ToggleGroup::OnDestroy() {
    // Clears the back pointers directly: SetGroup(nullptr) would call Unregister and erase from
    // the list being walked.
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::TurnedOn(Toggle& toggle) {
    // A listener may change the group while it hears about a switch-off: walk a copy.
    const std::vector<Toggle*> snapshot = toggles_;
    for (Toggle* t : snapshot) {
        if (t == &toggle || !t->isOn_) continue;
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.Raise(false);
    }
}

bool ToggleGroup::MaySwitchOff(const Toggle& toggle) const {
    if (allowSwitchOff) return true;
    for (const Toggle* t : toggles_)
        if (t != &toggle && t->isOn()) return true;
    return false;
}

}  // namespace engine
