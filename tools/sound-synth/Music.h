#pragma once
// The game's music: short loops composed from a few rules, each in one major
// key, with a soft pad and bass, a mallet or plucked lead and light drums.
// The home tracks ("m1", "m2") are calm; the match tracks ("g1", "g2") a
// little more lively (faster, with a backbeat and a walking bass).
//
// Each track is rendered into a wrapping buffer, so the tails of its last
// notes sound over its first beat and the loop has no seam.
//
// Not here: arrangement changes over minutes, tempo changes, stereo.
#include <string>
#include <vector>

#include "sound-synth/Synth.h"

namespace sound {

struct Track {
    std::string name;
    int keyRoot;              // MIDI note of the key's tonic, in the lead's octave
    float bpm;
    std::vector<int> chords;  // scale degrees (0 = I) of the four-bar progression
    bool lively;              // backbeat, walking bass, eighth-note lead
    bool pluckedLead;         // a plucked string instead of a mallet
    uint32_t seed;            // the melody's
};

// Every track, in a fixed order.
const std::vector<Track>& Tracks();
// Sixteen bars of the track; every note in its key.
Buffer Render(const Track& track);

}  // namespace sound
