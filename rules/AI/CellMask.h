#pragma once
// A set of playable cells, one bit per cell index (see Geometry.h for how cells
// are numbered), in a fixed number of 64-bit words.
//
// Two widths are built. The fast one has two words: the largest shipped board
// (08_Grand, 11x9) has 92 playable cells, so 128 bits hold every shipped map
// with room to spare and keep a search node (two masks, 32 bytes) within half
// a cache line. The wide one holds every cell a map may have (the map limits
// of Modules/Maps/Map.h); boards past 128 playable cells take it, at the cost
// of eight times the words per operation. Every operation loops over the
// words, so the two share all of their code.
#include <bit>
#include <cstdint>
#include <type_traits>

namespace Tessil::Modules::AI {

inline constexpr int kMaskWords = 2;
inline constexpr int kWideMaskWords = 16;
inline constexpr int kMaxCells = 64 * kMaskWords;
inline constexpr int kMaxWideCells = 64 * kWideMaskWords;

// A cell index: one byte while the mask has at most 256 cells (keeps the fast
// search's move entries at four bytes), two bytes beyond.
template <int Words>
using CellIndex = std::conditional_t<(64 * Words <= 256), uint8_t, uint16_t>;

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

template <int Words>
struct BasicCellMask {
    static constexpr int kWords = Words;
    static constexpr int kCells = 64 * Words;
    uint64_t words[Words] = {};

    static constexpr BasicCellMask Single(int index) {
        BasicCellMask m;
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
        for (int w = 0; w < Words; ++w)
            for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) f(w * 64 + std::countr_zero(bits));
    }

    constexpr BasicCellMask& operator|=(const BasicCellMask& o) {
        for (int w = 0; w < Words; ++w) words[w] |= o.words[w];
        return *this;
    }
    constexpr BasicCellMask& operator&=(const BasicCellMask& o) {
        for (int w = 0; w < Words; ++w) words[w] &= o.words[w];
        return *this;
    }
    friend constexpr BasicCellMask operator|(BasicCellMask a, const BasicCellMask& b) { return a |= b; }
    friend constexpr BasicCellMask operator&(BasicCellMask a, const BasicCellMask& b) { return a &= b; }
    // a without the cells of b.
    friend constexpr BasicCellMask Without(BasicCellMask a, const BasicCellMask& b) {
        for (int w = 0; w < Words; ++w) a.words[w] &= ~b.words[w];
        return a;
    }
    friend constexpr bool operator==(const BasicCellMask&, const BasicCellMask&) = default;
};

using CellMask = BasicCellMask<kMaskWords>;
using WideCellMask = BasicCellMask<kWideMaskWords>;

// Number of cells in a & b, without building the intersection.
template <int Words>
constexpr int CountCommon(const BasicCellMask<Words>& a, const BasicCellMask<Words>& b) {
    int count = 0;
    for (int w = 0; w < Words; ++w) count += PopCount(a.words[w] & b.words[w]);
    return count;
}

template <int Words>
constexpr bool Intersects(const BasicCellMask<Words>& a, const BasicCellMask<Words>& b) {
    uint64_t any = 0;
    for (int w = 0; w < Words; ++w) any |= a.words[w] & b.words[w];
    return any != 0;
}

}  // namespace Tessil::Modules::AI
