#include "Utils/AnimatorToggle.h"

#include "engine/Anim/Animator.h"
#include "engine/UI/Toggle.h"

namespace Tessil::Utils {

void AnimatorToggle::Awake() {
    for (const Link& link : links) {
        if (!link.toggle) continue;
        for (const Listener& listener : link.listeners) {
            if (!listener.animator) continue;
            const auto animator = engine::HandleTo(listener.animator);
            const std::string name = listener.boolName;
            // Ends with this component; an animator destroyed before it is left alone.
            link.toggle->onValueChanged.Subscribe([animator, name](bool on) {
                if (engine::Animator* target = animator.Get()) target->SetBool(name, on);
            }, this);
            // A toggle that starts on shows it at once; one that starts off leaves the parameter as it is.
            if (link.toggle->isOn()) listener.animator->SetBool(name, true);
        }
    }
}

}  // namespace Tessil::Utils
