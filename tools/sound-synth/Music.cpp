#include "sound-synth/Music.h"

#include <algorithm>

namespace sound {

namespace {

constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kBars = 16;
constexpr int kSlots = 8;  // eighth notes a bar

// The MIDI note of a scale step counted from the key's tonic (steps may be negative or past 7).
int Step(const Track& track, int step) {
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    const int degree = step - octave * 7;
    return track.keyRoot + 12 * octave + kScale[degree];
}

bool IsChordTone(int step, int chord) {
    const int d = ((step - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// One bar of melody: a scale step per slot, or -100 for a rest.
using Bar = std::vector<int>;

// A four-bar phrase: a gentle random walk that lands on chord tones at the strong slots.
std::vector<Bar> Phrase(const Track& track, Noise& noise, int startStep) {
    // Which slots sound: calm tracks move mostly in quarters, lively ones in eighths.
    static const char* calmRhythms[] = {"x.x.x...", "x...x.x.", "x.x...x.", "x..x..x."};
    static const char* livelyRhythms[] = {"x.xxx.x.", "x.x.xxx.", "xx.x.xx.", "x.xx.x.x"};
    const char* const* rhythms = track.lively ? livelyRhythms : calmRhythms;
    const char* main = rhythms[noise.NextInt() % 4];
    const char* other = rhythms[noise.NextInt() % 4];

    std::vector<Bar> bars;
    int step = startStep;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = track.chords[static_cast<size_t>(bar)];
        const char* rhythm = bar % 2 == 0 ? main : other;
        Bar notes(kSlots, -100);
        for (int slot = 0; slot < kSlots; ++slot) {
            if (rhythm[slot] != 'x') continue;
            const int move = static_cast<int>(noise.NextInt() % 5) - 2;  // -2..2 steps
            step = std::clamp(step + move, -2, 9);
            if (slot % 4 == 0) {  // strong beats: the nearest chord tone
                for (int d = 0; d < 4 && !IsChordTone(step, chord); ++d) step += (d % 2 == 0 ? 1 : -2);
                step = std::clamp(step, -3, 10);
            }
            notes[static_cast<size_t>(slot)] = step;
        }
        bars.push_back(notes);
    }
    // The phrase breathes out: its last bar ends with a held chord tone.
    Bar& last = bars.back();
    std::fill(last.begin() + 4, last.end(), -100);
    return bars;
}

}  // namespace

const std::vector<Track>& Tracks() {
    static const std::vector<Track> tracks{
        {"m1", 72, 104, {0, 5, 3, 4}, false, false, 11},  // C major: I vi IV V
        {"m2", 77, 100, {0, 3, 1, 4}, false, true, 23},    // F major: I IV ii V
        {"g1", 79, 124, {0, 4, 5, 3}, true, false, 37},   // G major: I V vi IV
        {"g2", 74, 132, {5, 3, 0, 4}, true, true, 41},    // D major: vi IV I V
    };
    return tracks;
}

Buffer Render(const Track& track) {
    const float beat = 60.0f / track.bpm;
    const float barLength = beat * 4;
    const float eighth = beat / 2;
    Buffer mix = Buffer::Seconds(barLength * kBars, true);
    Buffer lead = Buffer::Seconds(barLength * kBars, true);
    Noise noise(track.seed);
    Noise drums(track.seed * 7 + 1);

    // Melody: A A' B A, where A' is A with a fresh second half and B starts higher.
    const auto a = Phrase(track, noise, 2);
    std::vector<Bar> a2 = Phrase(track, noise, 4);
    std::copy(a.begin(), a.begin() + 2, a2.begin());
    const auto b = Phrase(track, noise, 5);
    std::vector<Bar> melody;
    for (const std::vector<Bar>* phrase : std::initializer_list<const std::vector<Bar>*>{&a, &a2, &b, &a}) melody.insert(melody.end(), phrase->begin(), phrase->end());

    for (int bar = 0; bar < kBars; ++bar) {
        const float t0 = barLength * static_cast<float>(bar);
        const int chord = track.chords[static_cast<size_t>(bar % 4)];

        // Pad: the chord's three tones an octave below the lead, swelling over the bar.
        for (int tone : {0, 2, 4}) Pad(mix, t0, barLength * 1.15f, NoteHz(static_cast<float>(Step(track, chord + tone) - 12)), 0.10f);

        // Bass: the root (and in lively tracks the fifth) two octaves down.
        const float root = NoteHz(static_cast<float>(Step(track, chord) - 24));
        const float fifth = NoteHz(static_cast<float>(Step(track, chord + 4) - 24));
        if (track.lively) {
            const float pattern[] = {root, root, fifth, root};
            for (int q = 0; q < 4; ++q) Bass(mix, t0 + beat * static_cast<float>(q), beat * 0.9f, pattern[q], 0.32f);
        } else {
            Bass(mix, t0, beat * 1.9f, root, 0.34f);
            Bass(mix, t0 + beat * 2, beat * 1.9f, bar % 2 ? fifth : root, 0.28f);
        }

        // Lead: each note rings until the next one.
        const Bar& notes = melody[static_cast<size_t>(bar)];
        for (int slot = 0; slot < kSlots; ++slot) {
            const int step = notes[static_cast<size_t>(slot)];
            if (step == -100) continue;
            int length = 1;
            while (slot + length < kSlots && notes[static_cast<size_t>(slot + length)] == -100) ++length;
            const float start = t0 + eighth * static_cast<float>(slot);
            const float hz = NoteHz(static_cast<float>(Step(track, step)));
            const float ring = std::min(1.2f, eighth * static_cast<float>(length) + 0.25f);
            if (track.pluckedLead) Pluck(lead, start, hz, 0.55f, ring, noise.NextInt());
            else Mallet(lead, start, hz, 0.42f, ring);
        }

        // Drums, kept soft under everything.
        for (int slot = 0; slot < kSlots; ++slot) {
            const float t = t0 + eighth * static_cast<float>(slot);
            if (slot == 0 || (track.lively && slot == 4)) Kick(mix, t, track.lively ? 0.55f : 0.4f);
            if (track.lively && (slot == 2 || slot == 6)) Snare(mix, t, 0.16f, drums);
            if (track.lively || slot % 2 == 1) Shaker(mix, t, slot % 2 ? 0.12f : 0.06f, drums);
        }
    }

    Echo(lead, beat * 0.75f, 0.22f, 2);
    for (size_t i = 0; i < mix.samples.size(); ++i) mix.samples[i] += lead.samples[i];
    return mix;
}

}  // namespace sound
