#pragma once
// A seedable random generator with the draws the game makes:
// Next(bound) gives 0 .. bound-1, Range(min, maxExclusive) gives min .. max-1.
#include <chrono>
#include <cstdint>
#include <random>

#include "engine/Core/Engine.h"

namespace Tessil::Utils {

class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    // Seeded from the clock, like a new generator made for one decision.
    static Random FromClock() {
        return Random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }

    int Next(int bound) {
        if (bound <= 1) return 0;
        return static_cast<int>(std::uniform_int_distribution<int64_t>(0, bound - 1)(engine_));
    }
    int Range(int min, int maxExclusive) { return maxExclusive <= min ? min : min + Next(maxExclusive - min); }

private:
    std::mt19937_64 engine_;
};

// The generator behind the game's cosmetic draws (sounds, idle clips): one per game, seedable by tests.
struct GameRandom final : engine::Service {
    explicit GameRandom(engine::Engine&) : random(Random::FromClock()) {}
    Random random;
};

inline Random& RandomOf(engine::Engine& engine) { return engine.Get<GameRandom>().random; }

}  // namespace Tessil::Utils
