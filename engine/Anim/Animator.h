#pragma once
// An animation controller reduced to what screens ask of one: named boolean
// parameters (a tab's "IsOn", say), each of which may pick a clip of a
// ClipAnimation for its true and its false state. Setting a parameter to the
// value it has changes nothing, so a clip is not restarted by a repeat.
//
// What it deliberately does not do: blend trees, layers, triggers, numeric
// parameters, transitions with conditions on several parameters.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Component.h"

namespace engine {

class ClipAnimation;

class Animator : public Component {
public:
    struct BoolState {
        std::string parameter;
        std::string clipWhenTrue, clipWhenFalse;  // empty: nothing to play
        bool loop = false;
    };

    ClipAnimation* clips = nullptr;
    std::vector<BoolState> states;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // false for a parameter never set

private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
