#include "Utils/AnimatorToggle.h"

#include "engine/Anim/Animator.h"
#include "engine/UI/Toggle.h"

namespace Tessil::Utils {

void AnimatorToggle::Awake() {
    for (const Link& link : links) {
        if (!link.toggle) continue;
        for (const Listener& listener : link.listeners) {
            if (!listener.animator) continue;
            engine::Animator* animator = listener.animator;
            const std::string name = listener.boolName;
            link.toggle->onValueChanged.Subscribe([animator, name, alive = std::weak_ptr<bool>(alive_)](bool on) {
                if (!alive.expired()) animator->SetBool(name, on);
            }, this);
            // A toggle that starts on shows it at once; one that starts off leaves the parameter as it is.
            if (link.toggle->isOn()) animator->SetBool(name, true);
        }
    }
}

// The toggles may be destroyed first, so they are not touched here; their handlers go quiet instead.
void AnimatorToggle::OnDestroy() { alive_.reset(); }

}  // namespace Tessil::Utils
