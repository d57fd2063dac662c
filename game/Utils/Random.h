#pragma once
// The game's random generator: SplitMix64, seedable so that a decision can be
// replayed (tests, the bacteria-ai tool); the game seeds it from the clock.
// Chosen for its tiny state and full 64-bit period; the draws break ties
// between equally ordered moves and pick cosmetic variations, so statistical
// quality beyond that is moot.
#include <cstdint>

#include "engine/Core/Engine.h"

namespace Tessil::Utils {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // A whole number from 0 to bound - 1, without modulo bias; 0 when bound < 1.
    int Next(int bound);

    uint64_t NextBits();

    // A whole number from min to maxExclusive - 1; min when the range is empty.
    int Range(int min, int maxExclusive) { return maxExclusive <= min ? min : min + Next(maxExclusive - min); }

    // A seed that differs from one call to the next (clock and a counter).
    static uint64_t SeedFromClock();
    static Random FromClock() { return Random(SeedFromClock()); }

private:
    uint64_t state_;
};

// The generator behind the game's cosmetic draws (sounds, idle clips): one per game, seedable by tests.
struct GameRandom final : engine::Service {
    explicit GameRandom(engine::Engine&) : random(Random::SeedFromClock()) {}
    Random random;
};

inline Random& RandomOf(engine::Engine& engine) { return engine.Get<GameRandom>().random; }

}  // namespace Tessil::Utils
