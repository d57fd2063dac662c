#pragma once
// A set of playable cells, one bit per cell index (see Geometry.h for how cells
// are numbered). Two 64-bit words: the largest shipped board (08_Grand, 11x9)
// has 92 playable cells, so 128 bits hold every shipped map with room to spare
// and keep a search node (two masks, 32 bytes) within half a cache line. A map
// with more playable cells is refused when its state is built; raise kMaskWords
// to allow one (every operation loops over the words, nothing else changes).
#include <bit>
#include <cstdint>

namespace Tessil::Modules::AI {

inline constexpr int kMaskWords = 2;
inline constexpr int kMaxCells = 64 * kMaskWords;

// Bits set in a word. Without a population-count instruction in the target
// (baseline x86-64 has none), std::popcount becomes a library call that took
// half of the search's time; the inline bit-slice count is a dozen operations.
constexpr int PopCount(uint64_t x) {
#if defined(__POPCNT__) || defined(__aarch64__) || defined(__ARM_NEON)
    return std::popcount(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

struct CellMask {
    uint64_t words[kMaskWords] = {};

    static constexpr CellMask Single(int index) {
        CellMask m;
        m.words[index >> 6] = uint64_t{1} << (index & 63);
        return m;
    }

    constexpr bool Test(int index) const { return (words[index >> 6] >> (index & 63)) & 1; }
    constexpr void Set(int index) { words[index >> 6] |= uint64_t{1} << (index & 63); }
    constexpr void Reset(int index) { words[index >> 6] &= ~(uint64_t{1} << (index & 63)); }

    constexpr bool Any() const {
        uint64_t any = 0;
        for (uint64_t w : words) any |= w;
        return any != 0;
    }
    constexpr int Count() const {
        int count = 0;
        for (uint64_t w : words) count += PopCount(w);
        return count;
    }

    // Calls f(index) for every set bit, in ascending index order.
    template <class F>
    constexpr void ForEach(F&& f) const {
        for (int w = 0; w < kMaskWords; ++w)
            for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) f(w * 64 + std::countr_zero(bits));
    }

    constexpr CellMask& operator|=(const CellMask& o) {
        for (int w = 0; w < kMaskWords; ++w) words[w] |= o.words[w];
        return *this;
    }
    constexpr CellMask& operator&=(const CellMask& o) {
        for (int w = 0; w < kMaskWords; ++w) words[w] &= o.words[w];
        return *this;
    }
    friend constexpr CellMask operator|(CellMask a, const CellMask& b) { return a |= b; }
    friend constexpr CellMask operator&(CellMask a, const CellMask& b) { return a &= b; }
    // a without the cells of b.
    friend constexpr CellMask Without(CellMask a, const CellMask& b) {
        for (int w = 0; w < kMaskWords; ++w) a.words[w] &= ~b.words[w];
        return a;
    }
    friend constexpr bool operator==(const CellMask&, const CellMask&) = default;
};

// Number of cells in a & b, without building the intersection.
constexpr int CountCommon(const CellMask& a, const CellMask& b) {
    int count = 0;
    for (int w = 0; w < kMaskWords; ++w) count += PopCount(a.words[w] & b.words[w]);
    return count;
}

constexpr bool Intersects(const CellMask& a, const CellMask& b) {
    uint64_t any = 0;
    for (int w = 0; w < kMaskWords; ++w) any |= a.words[w] & b.words[w];
    return any != 0;
}

}  // namespace Tessil::Modules::AI
