#pragma once
// Mirrors toggles into animation controllers: every listener of a link gets
// its boolean parameter set to the toggle's state on each change, so a
// switch's art follows the switch without code of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"

namespace engine {
class Animator;
class Toggle;
}

namespace Tessil::Utils {

class AnimatorToggle : public engine::Component {
public:
    struct Listener {
        engine::Animator* animator = nullptr;
        std::string boolName;
    };
    struct Link {
        engine::Toggle* toggle = nullptr;
        std::vector<Listener> listeners;
    };

    std::vector<Link> links;  // scene settings, read once at creation

protected:
    void Awake() override;
};

}  // namespace Tessil::Utils
