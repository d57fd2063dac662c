#include "Art/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Tessil::Art {

namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Voice {
    std::vector<float> samples;

    explicit Voice(float seconds) : samples(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}

    // A tone gliding from f0 to f1 Hz between start and start+length, with an attack and an exponential decay.
    void Tone(float start, float length, float f0, float f1, float gain, float decay, float attack = 0.004f) {
        float phase = 0;
        const auto first = static_cast<size_t>(start * kSampleRate);
        const auto count = static_cast<size_t>(length * kSampleRate);
        for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float u = t / length;
            const float f = f0 * std::pow(f1 / f0, u);
            phase += kTwoPi * f / kSampleRate;
            const float envelope = std::min(1.0f, t / attack) * std::exp(-decay * t);
            // A touch of the second harmonic makes it rounder than a bare sine.
            samples[first + i] += gain * envelope * (std::sin(phase) + 0.25f * std::sin(2 * phase));
        }
    }

    std::vector<int16_t> ToPcm() const {
        float peak = 0.0001f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        const float scale = std::min(1.0f, 0.8f / peak) * 32767.0f;
        std::vector<int16_t> pcm(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            // A 3 ms fade at the very end avoids a click.
            const float tail = std::min(1.0f, static_cast<float>(samples.size() - i) / (0.003f * kSampleRate));
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * scale * tail, -32767.0f, 32767.0f)));
        }
        return pcm;
    }
};

int Suffix(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix || name.size() != prefix.size() + 1) return 0;
    const char c = name.back();
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

const std::vector<std::string_view>& SynthesizedSoundNames() {
    static const std::vector<std::string_view> names{
        "PieceClick1_1", "PieceClick1_2", "PieceClick1_3", "PieceClick2_1", "PieceClick2_2", "PieceClick2_3",
        "EnemyPop1",     "EnemyPop2",     "EnemyPop3",     "EnemyPop4",     "GameFound",     "Click",
    };
    return names;
}

std::optional<std::vector<int16_t>> SynthesizeSound(std::string_view name) {
    // Pitches from one pentatonic scale around A4, so any two sounds played together agree.
    static constexpr float kScale[] = {440.0f, 493.9f, 554.4f, 659.3f, 740.0f, 880.0f};
    if (int n = Suffix(name, "PieceClick1_")) {  // selecting: a light wooden tick
        Voice v(0.09f);
        v.Tone(0, 0.08f, kScale[n + 1] * 2, kScale[n + 1] * 1.6f, 1.0f, 60);
        return v.ToPcm();
    }
    if (int n = Suffix(name, "PieceClick2_")) {  // a move: a round blop that falls
        Voice v(0.16f);
        v.Tone(0, 0.15f, kScale[n + 1], kScale[n + 1] * 0.5f, 1.0f, 24);
        return v.ToPcm();
    }
    if (int n = Suffix(name, "EnemyPop")) {  // takeovers: one rising pop per enemy, up to four
        Voice v(0.07f * static_cast<float>(n) + 0.12f);
        for (int i = 0; i < n; ++i)
            v.Tone(0.07f * static_cast<float>(i), 0.1f, kScale[i] * 0.8f, kScale[i + 2] * 1.5f, 0.9f, 30);
        return v.ToPcm();
    }
    if (name == "GameFound") {
        Voice v(0.6f);
        v.Tone(0, 0.3f, kScale[0], kScale[0], 0.8f, 8);
        v.Tone(0.12f, 0.45f, kScale[3], kScale[3], 0.8f, 6);
        return v.ToPcm();
    }
    if (name == "Click") {
        Voice v(0.05f);
        v.Tone(0, 0.045f, 1320, 990, 1.0f, 90);
        return v.ToPcm();
    }
    return std::nullopt;
}

}  // namespace Tessil::Art
