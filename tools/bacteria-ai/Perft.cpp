/*
 * Counts move sequences of a given length by recursion over bit masks, without building move
 * lists. The entry function picks the counter that fits the state's mask width. Each ply passes
 * the two sides' masks on in swapped order, so the side to move is always the first argument.
 */
#include "bacteria-ai/Perft.h"

#include <array>
#include <type_traits>
#include <variant>

namespace bacteria_ai {

namespace {

template <int Words>
class Counter {
public:
    using CellMask = Tessil::Modules::AI::BasicCellMask<Words>;
    using Geometry = Tessil::Modules::AI::BasicGeometry<Words>;

    Counter(const Geometry& geometry, bool unique) : g_(geometry), unique_(unique) {}

    uint64_t Count(const CellMask& me, const CellMask& other, int depth) const {
        if (depth == 0) return 1;
        const CellMask empty = Without(g_.Playable(), me | other);
        // Copies: how many pieces reach each empty target in one step.
        std::array<uint8_t, CellMask::kCells> sources{};
        CellMask copyTargets;
        me.ForEach([&](int p) {
            const CellMask targets = g_.OneStep(p) & empty;
            copyTargets |= targets;
            targets.ForEach([&](int t) { ++sources[static_cast<size_t>(t)]; });
        });
        uint64_t total = 0;
        copyTargets.ForEach([&](int t) {
            // Copies from different pieces to one target leave the same board, so one subtree is
            // counted and multiplied: a target next to three pieces adds three times its count, or
            // once with unique.
            const uint64_t ways = unique_ ? 1 : sources[static_cast<size_t>(t)];
            // At the last ply a move is worth exactly one, so it is counted without being played.
            if (depth == 1) {
                total += ways;
                return;
            }
            CellMask mine = me | (g_.OneStep(t) & other);
            mine.Set(t);
            total += ways * Count(Without(other, g_.OneStep(t)), mine, depth - 1);
        });
        me.ForEach([&](int p) {
            (g_.TwoStep(p) & empty).ForEach([&](int t) {
                if (depth == 1) {
                    ++total;
                    return;
                }
                CellMask mine = me | (g_.OneStep(t) & other);
                mine.Set(t);
                // A jump empties its source, so jumps to one target from two pieces leave
                // different boards and each needs its own recursion.
                mine.Reset(p);
                total += Count(Without(other, g_.OneStep(t)), mine, depth - 1);
            });
        });
        return total;
    }

private:
    const Geometry& g_;
    bool unique_;
};

}  // namespace

uint64_t Perft(const Tessil::Modules::AI::AnyState& state, int depth, int side, bool unique) {
    return std::visit(
        [&](const auto& s) {
            const Counter<std::decay_t<decltype(s)>::Mask::kWords> counter(s.Geo(), unique);
            return counter.Count(s.Pieces(side), s.Pieces(Tessil::Modules::AI::Opponent(side)), depth);
        },
        state);
}

}  // namespace bacteria_ai
