#pragma once
// The building blocks of the game's sounds: a mono float buffer, a few soft
// voices (sine-like bell, mallet, pluck, pad, bass, noise drums) and a final
// pass to 16-bit PCM. Every voice is deterministic, so a build writes the same
// files every time.
//
// A buffer can wrap: notes that run past its end continue at its start. The
// music uses that so a loop has no seam; effects use plain buffers.
//
// Not here: filters beyond one-pole smoothing, stereo, resampling, effects
// such as reverb (a short echo is enough for the game's style).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

constexpr int kRate = 22050;

// Equal-tempered pitch: MIDI note 69 is A4 = 440 Hz.
float NoteHz(float midi);

struct Buffer {
    std::vector<float> samples;
    bool wrap = false;  // notes past the end continue at the start

    static Buffer Seconds(float seconds, bool wrap = false);
    void Add(long index, float value);
    float seconds() const { return static_cast<float>(samples.size()) / kRate; }
};

// The sine of a phase in turns (0..1 is one cycle), from a table: fast enough for thousands of notes.
float Sine(double turns);

// Deterministic noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    float Next();
    uint32_t NextInt();

private:
    uint32_t state_;
};

// ---- voices; start and length in seconds, gain linear
// A rounded tone gliding from f0 to f1 (exponentially) with a quick attack and exponential decay.
void Blip(Buffer& out, float start, float length, float f0, float f1, float gain, float decayPerSecond,
          float attack = 0.004f);
// A marimba-like bar: a sine with a soft, fast-fading fourth partial.
void Mallet(Buffer& out, float start, float hz, float gain, float length = 0.6f);
// A small bell: mallet-like with an inharmonic shimmer; good for coins and dings.
void Bell(Buffer& out, float start, float hz, float gain, float length = 0.5f);
// A plucked string (Karplus-Strong), softened.
void Pluck(Buffer& out, float start, float hz, float gain, float length, uint32_t seed);
// A warm, slowly swelling chord tone.
void Pad(Buffer& out, float start, float length, float hz, float gain);
// A round bass note.
void Bass(Buffer& out, float start, float length, float hz, float gain);
// Drums, all soft.
void Kick(Buffer& out, float start, float gain);
void Shaker(Buffer& out, float start, float gain, Noise& noise);
void Snare(Buffer& out, float start, float gain, Noise& noise);
// A soft breath of noise, filtered to a colour (0 dark .. 1 bright).
void Puff(Buffer& out, float start, float length, float gain, float brightness, Noise& noise);

// ---- finishing
// Repeats the buffer's content `delay` seconds later, quieter, `repeats` times (a small room).
void Echo(Buffer& buffer, float delay, float feedback, int repeats);
// Scales to the peak, rounds off the loudest parts softly, fades out the last 40 ms unless it wraps.
std::vector<int16_t> ToPcm(const Buffer& buffer, float peak);

}  // namespace sound
