#pragma once
// Makes its toggles exclusive: when one turns on, every other toggle of the
// group turns off (each raising its onValueChanged). With allowSwitchOff
// false, the toggle that is on cannot be turned off by a tap or SetIsOn, so
// exactly one stays on once any is; at Start the first toggle is turned on
// if none is. With allowSwitchOff true, all may be off.
//
// Toggles join with Toggle::SetGroup; a toggle or group destroyed first
// unhooks itself from the other.
//
// What it deliberately does not do: skip inactive toggles (a hidden toggle
// that is on still counts as the group's choice), limits other than one.
#include <vector>

#include "engine/Core/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    // The first toggle that is on, or null.
    Toggle* FirstActiveToggle() const;
    void SetAllTogglesOff();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // A toggle of the group turned on: the others go off.
    void TurnedOn(Toggle& toggle);
    // Whether the toggle may go off.
    bool MaySwitchOff(const Toggle& toggle) const;

    std::vector<Toggle*> toggles_;
};

}  // namespace engine
