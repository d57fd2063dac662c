#pragma once
// An on/off switch: a tap (a click, as for Button) flips isOn while the
// toggle is interactable, and onValueChanged reports every change of state,
// whether from a tap or from SetIsOn. `graphic` (a check mark, a dot) is
// enabled while on and disabled while off.
//
// In a ToggleGroup, turning one toggle on turns the group's others off; the
// group may forbid switching the last one off (see ToggleGroup.h).
//
// What it deliberately does not do: animate the check mark (a tween on the
// graphic's colour does that), keyboard activation.
#include "engine/Core/Event.h"
#include "engine/UI/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Graphic* graphic = nullptr;  // shown while on
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the state and raises onValueChanged when it changed. A group may refuse a switch-off.
    void SetIsOn(bool on);
    // Changes the state and the look, raising nothing and leaving the group alone.
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_; }
    // Joins `group` (null: leaves any group). Joining while on turns the group's others off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void ShowState();

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
};

}  // namespace engine
