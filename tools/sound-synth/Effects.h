#pragma once
// The game's sound effects, each a short recipe over the voices of Synth.h:
// soft and rounded, most under 0.4 s, the win and lose jingles about 1.5 s.
// Pitches sit in C major so effects that overlap stay in tune with each other
// and with the music.
//
// Not here: music (Music.h), file writing (Wav.h).
#include <string>
#include <vector>

#include "sound-synth/Synth.h"

namespace sound {

struct Effect {
    std::string name;  // the clip name the game plays it by
    Buffer (*make)();
    float level = 0.8f;  // peak, of full scale; held sounds get less so they sound as loud as taps
};

// Every effect, in a fixed order.
const std::vector<Effect>& Effects();

}  // namespace sound
