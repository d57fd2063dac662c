#pragma once
// Clips for the UI's animated pieces. Positions are canvas units (y up),
// rotations degrees, scales multiply the rest scale.
//
//   EmoteClips: one clip per emote, named as the emote ("Hello" ... "Oops"), on the
//     root object: pop in with an overshoot, the emote's own gesture, fade and shrink away.
//   WinnerTitleClips: "win-blue" and "win-red" on bones "Ribbon" and "Title": the banner
//     unrolls from its side and fades in, the text bounces in, then both breathe; played
//     looping, only the breath repeats (the clips' loopStart), so the banner never vanishes.
//   HomeTitleClips: on bones "L0".."L7" (the letters of BACTERIA, left to right) and
//     "R0".."R7" (their rims, moved exactly as the letters):
//     "idle" (a wave running through the letters, loop it), "Squeeze" (a squash and
//     rebound, with the sound of the same name) and "SqueezeRage" (harder, with shaking).
//
// Not here: the sounds themselves (SoundSynth.h), which clip plays when (the screens decide),
// and the bacterium's own clips (BacteriumClips.h).
#include <memory>
#include <string_view>

#include "engine/Anim/AnimData.h"

namespace Tessil::Art {

inline constexpr std::string_view kEmoteClipNames[10] = {"Hello",    "Laugh",    "Cry",    "Angry", "Think",
                                                         "ThumbsUp", "GoodLuck", "Thanks", "Wow",   "Oops"};

std::shared_ptr<const engine::AnimData> EmoteClips();
std::shared_ptr<const engine::AnimData> WinnerTitleClips();
std::shared_ptr<const engine::AnimData> HomeTitleClips();

}  // namespace Tessil::Art
