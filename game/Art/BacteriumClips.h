#pragma once
// The bacterium's animation clips. Bones: "Body" (the blob), "EyeL"/"EyeR"
// and "LidL"/"LidR" under it. "out" is shorter than "in": the rules wait for
// "in" before the turn passes and need every takeover finished by then.
#include <memory>

#include "engine/Anim/AnimData.h"

namespace Tessil::Art {

std::shared_ptr<const engine::AnimData> BacteriumBodyClips();
std::shared_ptr<const engine::AnimData> SleeveClips();    // "move"
std::shared_ptr<const engine::AnimData> SleepFxClips();   // "float", looping

}  // namespace Tessil::Art
