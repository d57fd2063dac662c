// What the build pays to synthesise the game's audio: every effect, one music
// loop, and everything together as sound-synth makes it (without the file
// writes). The whole set should stay well under 2 s, since every build that
// touches the tool runs it.
#include <benchmark/benchmark.h>

#include "sound-synth/Effects.h"
#include "sound-synth/Music.h"

namespace {

void BM_AllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& effect : sound::Effects()) benchmark::DoNotOptimize(sound::ToPcm(effect.make(), effect.level));
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

void BM_OneMusicLoop(benchmark::State& state) {
    const auto& track = sound::Tracks().front();
    for (auto _ : state) benchmark::DoNotOptimize(sound::ToPcm(sound::Render(track), 0.7f));
}
BENCHMARK(BM_OneMusicLoop)->Unit(benchmark::kMillisecond);

void BM_EverySoundAndTrack(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& effect : sound::Effects()) benchmark::DoNotOptimize(sound::ToPcm(effect.make(), effect.level));
        for (const auto& track : sound::Tracks()) benchmark::DoNotOptimize(sound::ToPcm(sound::Render(track), 0.7f));
    }
}
BENCHMARK(BM_EverySoundAndTrack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
