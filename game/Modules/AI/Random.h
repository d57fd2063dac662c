#pragma once
// The AI's random generator: SplitMix64, seedable so that a decision can be
// replayed (tests, the bacteria-ai tool); the game seeds it from the clock.
// Chosen for its tiny state and full 64-bit period; the draws only break ties
// between equally ordered moves, so statistical quality beyond that is moot.
#include <cstdint>

namespace Tessil::Modules::AI {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // A whole number from 0 to bound - 1, without modulo bias; 0 when bound < 1.
    int Next(int bound);

    uint64_t NextBits();

    // A seed that differs from one call to the next (clock and a counter).
    static uint64_t SeedFromClock();

private:
    uint64_t state_;
};

}  // namespace Tessil::Modules::AI
