#pragma once
// One-shot actions for the app's next focus change: an action added for the
// next gain of focus runs once when the player comes back to the game (say,
// from a web page it opened), then is forgotten; the same for a loss.
#include <functional>
#include <vector>

#include "engine/Core/Engine.h"

namespace Tessil::Utils {

class FocusEventListener : public engine::Component {
public:
    using Action = std::function<void()>;

    std::vector<Action> actionsFocused;
    std::vector<Action> actionsUnfocused;

    void Add(bool focused, Action action) { (focused ? actionsFocused : actionsUnfocused).push_back(std::move(action)); }
    void Clear() {
        actionsFocused.clear();
        actionsUnfocused.clear();
    }
    void Clear(bool focused) { (focused ? actionsFocused : actionsUnfocused).clear(); }

    // What the engine's focus change calls.
    void OnApplicationFocus(bool focused);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Tessil::Utils
