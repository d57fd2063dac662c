/*
 * Adds synthesized voices to a buffer of float samples and converts the result to 16-bit PCM. A
 * voice turns its start and length into sample counts, shapes a waveform with an envelope and
 * hands each sample to Buffer::Add, which alone decides what happens outside the buffer. Sums may
 * pass 1.0 while mixing, since ToPcm normalises at the end. Echo works on what has been mixed so
 * far, so it belongs after the voices it should repeat and before ToPcm. Voices that take a Noise
 * advance its state, so the order of those calls affects the sound.
 */
#include "sound-synth/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sound {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kTableSize = 4096;

// One entry more than the table size, holding the sine of a full turn, so that interpolating from
// the last step has a right-hand neighbour.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
        return t;
    }();
    return table;
}

// Rounds to the nearest sample. A negative time gives a negative index, which Buffer::Add wraps or
// drops.
long At(float seconds) { return std::lround(seconds * kRate); }

// A gentle attack, then an exponential decay, then a short release to zero at `length`.
float Envelope(float t, float length, float attack, float decayPerSecond) {
    if (t < 0 || t >= length) return 0;
    // An attack of zero means full level at once, and the test keeps it from dividing by zero.
    const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    // The release takes the last 20 ms: for a length of 0.12 s it starts at 0.10 s. A sound
    // shorter than 20 ms starts below full level.
    const float release = std::min(1.0f, (length - t) / 0.02f);
    return rise * std::exp(-decayPerSecond * t) * release;
}

}  // namespace

// Equal temperament from A4: 69 gives 440 Hz, 72 about 523 Hz, and fractions fall between
// semitones.
float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

Buffer Buffer::Seconds(float seconds, bool wrap) {
    Buffer b;
    // At least one sample, even for a zero length, because Add takes the index modulo the size.
    b.samples.assign(static_cast<size_t>(std::max(1L, At(seconds))), 0.0f);
    b.wrap = wrap;
    return b;
}

void Buffer::Add(long index, float value) {
    const long size = static_cast<long>(samples.size());
    // The remainder keeps the sign of the index, hence the second step: with 100 samples, -3
    // becomes 97 and 105 becomes 5.
    if (wrap) index = ((index % size) + size) % size;
    if (index < 0 || index >= size) return;
    samples[static_cast<size_t>(index)] += value;
}

// Takes whole turns, not radians, so 0.25 is the crest. Using floor makes negative phases work
// too: -0.25 reads as 0.75.
float Sine(double turns) {
    const double frac = turns - std::floor(turns);
    const double pos = frac * kTableSize;
    const int i = static_cast<int>(pos);
    const float f = static_cast<float>(pos - i);
    const auto& t = SineTable();
    return t[static_cast<size_t>(i)] + f * (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]);
}

// A xorshift generator: the same seed gives the same sequence. A state of zero would stay zero for
// good.
uint32_t Noise::NextInt() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Maps the integer range onto -1 to 1, with 2147483648 landing on 0.
float Noise::Next() { return static_cast<float>(NextInt()) / 2147483648.0f - 1.0f; }

void Blip(Buffer& out, float start, float length, float f0, float f1, float gain, float decayPerSecond, float attack) {
    const long first = At(start);
    const long count = At(length);
    const float ratio = f1 / f0;
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The glide moves by equal ratios, so it sounds even: 400 to 1600 Hz passes 800 halfway.
        // Both frequencies must be above zero.
        const float hz = f0 * std::pow(ratio, t / length);
        // The phase is summed sample by sample because the pitch changes; multiplying the current
        // pitch by the time would bend the glide wrongly.
        phase += hz / kRate;
        // A little second harmonic makes it rounder than a bare sine.
        const float tone = Sine(phase) + 0.2f * Sine(2 * phase);
        out.Add(first + i, gain * Envelope(t, length, attack, decayPerSecond) * tone);
    }
}

void Mallet(Buffer& out, float start, float hz, float gain, float length) {
    const long first = At(start);
    const long count = At(length);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const double turns = static_cast<double>(hz) * t;
        const float body = Sine(turns) * Envelope(t, length, 0.003f, 7.0f);
        // The strike: a partial near the fourth harmonic that decays at 40 per second against the
        // body's 7, so after 50 ms it is at about 14% and the body at 70%.
        const float knock = 0.25f * Sine(turns * 3.99) * Envelope(t, length, 0.001f, 40.0f);
        out.Add(first + i, gain * (body + knock));
    }
}

void Bell(Buffer& out, float start, float hz, float gain, float length) {
    const long first = At(start);
    const long count = At(length);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const double turns = static_cast<double>(hz) * t;
        const float body = Sine(turns) * Envelope(t, length, 0.002f, 6.0f);
        // Partials at 2.76 and 5.4 times the pitch are not whole multiples, which gives the
        // metallic ring; the higher one dies first.
        const float shimmer = 0.3f * Sine(turns * 2.76) * Envelope(t, length, 0.001f, 14.0f) +
                              0.12f * Sine(turns * 5.4) * Envelope(t, length, 0.001f, 30.0f);
        out.Add(first + i, gain * (body + shimmer));
    }
}

void Pluck(Buffer& out, float start, float hz, float gain, float length, uint32_t seed) {
    // A string modelled as a loop of samples, one period long. The period is a whole number of
    // samples, so high notes are tuned more coarsely; the minimum of 2 keeps a neighbour to
    // average with.
    const int period = std::max(2, static_cast<int>(std::lround(kRate / hz)));
    std::vector<float> line(static_cast<size_t>(period));
    Noise noise(seed);
    // A smoothed burst: a rounder, less metallic start than raw noise.
    float previous = 0;
    for (auto& v : line) {
        previous = 0.5f * previous + 0.5f * noise.Next();
        v = previous;
    }
    const long first = At(start);
    const long count = At(length);
    size_t pos = 0;
    float smooth = 0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const size_t next = (pos + 1) % line.size();
        const float v = line[pos];
        // Averaging with the next sample dulls the loop on each pass and 0.996 drains it, so the
        // high partials fade first as on a real string.
        line[pos] = 0.996f * 0.5f * (v + line[next]);
        pos = next;
        // Softens only what is heard; the filtered value does not go back into the loop.
        smooth += 0.35f * (v - smooth);
        out.Add(first + i, gain * smooth * Envelope(t, length, 0.002f, 2.0f));
    }
}

void Pad(Buffer& out, float start, float length, float hz, float gain) {
    const long first = At(start);
    const long count = At(length);
    const float attack = std::min(0.6f, length * 0.3f);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float rise = std::min(1.0f, t / attack);
        const float fall = std::min(1.0f, (length - t) / (length * 0.35f));
        // Smoothstep on the rise, so the pad swells without a corner. The max guards against a
        // last sample that rounding puts past the length.
        const float env = rise * rise * (3 - 2 * rise) * std::max(0.0f, fall);
        // Two copies 0.6% apart beat slowly against each other: at 500 Hz, three times a second.
        const double a = static_cast<double>(hz) * 1.003 * t;
        const double b = static_cast<double>(hz) * 0.997 * t;
        const float tone = 0.5f * (Sine(a) + Sine(b)) + 0.18f * Sine(2 * a) + 0.06f * Sine(3 * b);
        out.Add(first + i, gain * env * tone);
    }
}

void Bass(Buffer& out, float start, float length, float hz, float gain) {
    const long first = At(start);
    const long count = At(length);
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const double turns = static_cast<double>(hz) * t;
        // The second harmonic has its own faster fade on top of the envelope, so the note starts
        // bright and settles to a near sine.
        const float tone = Sine(turns) + 0.3f * Sine(2 * turns) * std::exp(-6 * t);
        out.Add(first + i, gain * Envelope(t, length, 0.008f, 2.5f) * tone);
    }
}

void Kick(Buffer& out, float start, float gain) {
    const long first = At(start);
    const long count = At(0.18f);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch drops from 120 Hz towards 50 Hz and is at about 53.5 Hz after 0.1 s; that fall
        // makes the thump.
        phase += (50.0 + 70.0 * std::exp(-t * 30.0)) / kRate;
        out.Add(first + i, gain * Sine(phase) * Envelope(t, 0.18f, 0.002f, 18.0f));
    }
}

void Shaker(Buffer& out, float start, float gain, Noise& noise) {
    const long first = At(start);
    const long count = At(0.05f);
    float low = 0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = noise.Next();
        low += 0.5f * (n - low);
        out.Add(first + i, gain * (n - low) * Envelope(t, 0.05f, 0.004f, 60.0f));  // keep only the hiss
    }
}

void Snare(Buffer& out, float start, float gain, Noise& noise) {
    const long first = At(start);
    const long count = At(0.16f);
    float smooth = 0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        smooth += 0.45f * (noise.Next() - smooth);
        // The drum's body skips Envelope and relies on its own decay, which is below 1% by 0.16 s.
        const float tone = 0.5f * Sine(190.0 * t) * std::exp(-t * 30);
        out.Add(first + i, gain * (smooth * Envelope(t, 0.16f, 0.002f, 22.0f) + tone));
    }
}

void Puff(Buffer& out, float start, float length, float gain, float brightness, Noise& noise) {
    const long first = At(start);
    const long count = At(length);
    // Brightness sets how closely the filter follows the noise: 0 gives 0.05, dull and quieter,
    // 0.4 gives 0.29 and 1 gives 0.65.
    const float k = 0.05f + 0.6f * std::clamp(brightness, 0.0f, 1.0f);
    float smooth = 0;
    for (long i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        smooth += k * (noise.Next() - smooth);
        const float u = t / length;
        // Half a sine over the length: silent at both ends, loudest in the middle.
        out.Add(first + i, gain * smooth * std::sin(3.14159265f * u));
    }
}

void Echo(Buffer& buffer, float delay, float feedback, int repeats) {
    const long shift = At(delay);
    // Repeats read from this copy; reading the buffer while adding to it would echo the echoes.
    // With a feedback of 0.25 the first two come at 0.25 and 0.0625. Those past the end wrap or
    // are dropped, as Add decides.
    const std::vector<float> dry = buffer.samples;
    float g = feedback;
    for (int r = 1; r <= repeats; ++r, g *= feedback)
        for (size_t i = 0; i < dry.size(); ++i) buffer.Add(static_cast<long>(i) + shift * r, g * dry[i]);
}

std::vector<int16_t> ToPcm(const Buffer& buffer, float peak) {
    // The small floor avoids dividing by zero, so a silent buffer stays silent.
    float loudest = 1e-6f;
    for (float s : buffer.samples) loudest = std::max(loudest, std::fabs(s));
    const float scale = 1.0f / loudest;
    const size_t n = buffer.samples.size();
    const size_t fade = std::min<size_t>(n, kRate / 25);  // 40 ms, so an effect dies away instead of stopping
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) {
        float v = buffer.samples[i] * scale;
        // Dividing by tanh(1.2) keeps full scale at 1 while lifting the middle: 0.5 becomes about
        // 0.64.
        v = std::tanh(1.2f * v) / std::tanh(1.2f);  // round off the peaks rather than clip them
        // A wrapping buffer is left alone, as a fade would put a dip at the loop's seam.
        if (!buffer.wrap && i + fade >= n) {
            const float left = static_cast<float>(n - i) / static_cast<float>(fade);
            v *= left * left;
        }
        // A peak of 0.8 puts the loudest sample at 26214, unless the fade has lowered it; the
        // clamp keeps a peak above 1 from overflowing.
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(v * peak, -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

}  // namespace sound
