#include "Utils/FocusEventListener.h"

namespace Tessil::Utils {

void FocusEventListener::Awake() {
    engine().OnFocusChanged.Subscribe([this](bool focused) { OnApplicationFocus(focused); }, this);
}

void FocusEventListener::OnDestroy() { engine().OnFocusChanged.UnsubscribeOwner(this); }

void FocusEventListener::OnApplicationFocus(bool focused) {
    // The list is taken first: an action may queue another for the next change, which must not run now.
    std::vector<Action> actions;
    actions.swap(focused ? actionsFocused : actionsUnfocused);
    for (Action& action : actions)
        if (action) action();
}

}  // namespace Tessil::Utils
