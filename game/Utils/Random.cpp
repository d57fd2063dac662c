/*
 * Draws 64 mixed bits from a state that advances by a fixed step, and scales them to a bound
 * without bias.
 */
#include "Utils/Random.h"

#include <atomic>
#include <chrono>

namespace Tessil::Utils {

uint64_t Random::NextBits() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::Next(int bound) {
    if (bound < 1) return 0;
    // Lemire's multiply-and-reject: the high half of bits * bound is uniform once
    // the low half's short range is rejected.
    const uint64_t range = static_cast<uint64_t>(bound);
    unsigned __int128 product = static_cast<unsigned __int128>(NextBits()) * range;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < range) {
        // This is 2^64 mod range, worked out in wrapping 64-bit arithmetic: for bound 6 it is 4,
        // so low halves 0 to 3 are drawn again. The test above spares most draws this division.
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(NextBits()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<int>(product >> 64);
}

uint64_t Random::SeedFromClock() {
    static std::atomic<uint64_t> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter keeps seeds apart when two calls read the same tick.
    return static_cast<uint64_t>(ticks) ^ (counter.fetch_add(1) * 0x9e3779b97f4a7c15ULL);
}

}  // namespace Tessil::Utils
