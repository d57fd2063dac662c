/*
 * Keeps named booleans and, when SetBool changes one, has `clips` play what each matching state
 * names for the new value.
 */
#include "engine/Anim/Animator.h"

#include "engine/Anim/ClipAnimation.h"

namespace engine {

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    // A new parameter starts as false, so a first SetBool to false records it but plays nothing.
    if (it == bools_.end()) it = bools_.emplace(std::string(name), false).first;
    if (it->second == value) return;
    it->second = value;
    if (!clips) return;
    for (const BoolState& state : states) {
        if (state.parameter != name) continue;
        const std::string& clip = value ? state.clipWhenTrue : state.clipWhenFalse;
        if (!clip.empty()) clips->Play(clip, state.loop);
    }
}

bool Animator::GetBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace engine
