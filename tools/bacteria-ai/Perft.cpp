#include "bacteria-ai/Perft.h"

#include <type_traits>
#include <variant>

namespace bacteria_ai {

namespace {

template <int Words>
class Counter {
public:
    using CellMask = Tessil::Modules::AI::BasicCellMask<Words>;
    using Geometry = Tessil::Modules::AI::BasicGeometry<Words>;

    Counter(const Geometry& geometry, bool unique) : g_(geometry), shifts_(geometry.Shifts()), unique_(unique) {}

    uint64_t Count(const CellMask& me, const CellMask& other, int depth) const {
        if (depth == 0) return 1;
        const CellMask empty = Without(g_.Playable(), me | other);
        // The last ply is counted, not played: the number of moves.
        if (depth == 1) return Moves(me, empty);
        if (depth == 2) return RepliesAfterEachMove(me, other, empty);
        uint64_t total = 0;
        Dilate(me, empty).ForEach([&](int t) {
            // A copy to t from each of my pieces next to it (neighbour sets are symmetric).
            const uint64_t ways = unique_ ? 1 : static_cast<uint64_t>(CountCommon(g_.OneStep(t), me));
            CellMask mine = me | (g_.OneStep(t) & other);
            mine.Set(t);
            total += ways * Count(Without(other, g_.OneStep(t)), mine, depth - 1);
        });
        me.ForEach([&](int p) {
            (g_.TwoStep(p) & empty).ForEach([&](int t) {
                CellMask mine = me | (g_.OneStep(t) & other);
                mine.Set(t);
                mine.Reset(p);
                total += Count(Without(other, g_.OneStep(t)), mine, depth - 1);
            });
        });
        return total;
    }

private:
    // The sum, over my moves, of the other side's moves after each. A move
    // changes the other side's move count only through the pieces it takes
    // and the one or two cells it fills or empties, so each move's count is
    // the count before it, corrected for those few cells. Per source the
    // other side's moves are its jumps (unique: copies are counted by target,
    // from the dilation) or all its moves; either set is symmetric, so the
    // pieces losing or gaining a target t are those in the set around t.
    uint64_t RepliesAfterEachMove(const CellMask& me, const CellMask& other, const CellMask& empty) const {
        const auto perSource = [&](int p) -> const CellMask& { return unique_ ? g_.TwoStep(p) : g_.Reach(p); };
        int before = 0;
        other.ForEach([&](int p) { before += CountCommon(perSource(p), empty); });
        const auto replies = [&](int t, int from) -> uint64_t {
            const CellMask taken = g_.OneStep(t) & other;
            const CellMask theirs = Without(other, taken);
            int count = before - CountCommon(perSource(t), theirs);
            taken.ForEach([&](int p) { count -= CountCommon(perSource(p), empty); });
            CellMask emptyAfter = empty;
            emptyAfter.Reset(t);
            if (from >= 0) {
                count += CountCommon(perSource(from), theirs);
                emptyAfter.Set(from);
            }
            if (unique_) count += Dilate(theirs, emptyAfter).Count();
            return static_cast<uint64_t>(count);
        };
        uint64_t total = 0;
        Dilate(me, empty).ForEach([&](int t) {
            const uint64_t ways = unique_ ? 1 : static_cast<uint64_t>(CountCommon(g_.OneStep(t), me));
            total += ways * replies(t, -1);
        });
        me.ForEach([&](int p) { (g_.TwoStep(p) & empty).ForEach([&](int t) { total += replies(t, p); }); });
        return total;
    }

    // Empty cells one step from a piece of side.
    CellMask Dilate(const CellMask& side, const CellMask& empty) const {
        CellMask reach;
        if constexpr (Words == 1) {
            if (shifts_ != nullptr) {
                reach.words[0] = shifts_->Dilate(side.words[0]) & empty.words[0];
                return reach;
            }
        }
        side.ForEach([&](int p) { reach |= g_.OneStep(p); });
        return reach & empty;
    }

    uint64_t Moves(const CellMask& me, const CellMask& empty) const {
        uint64_t moves = 0;
        if (unique_) {
            moves = static_cast<uint64_t>(Dilate(me, empty).Count());
            me.ForEach([&](int p) { moves += static_cast<uint64_t>(CountCommon(g_.TwoStep(p), empty)); });
        } else {
            me.ForEach([&](int p) { moves += static_cast<uint64_t>(CountCommon(g_.Reach(p), empty)); });
        }
        return moves;
    }

    const Geometry& g_;
    const Tessil::Modules::AI::StepShifts* shifts_;
    bool unique_;
};

template <int Words>
uint64_t CountOn(const Tessil::Modules::AI::BasicGeometry<Words>& g, const Tessil::Modules::AI::BasicCellMask<Words>& me,
                 const Tessil::Modules::AI::BasicCellMask<Words>& other, int depth, bool unique) {
    if constexpr (Words > 1) {
        if (const Tessil::Modules::AI::NarrowGeometry* narrow = g.Narrow())
            return Counter<1>(*narrow, unique).Count(g.ToNarrow(me), g.ToNarrow(other), depth);
    }
    return Counter<Words>(g, unique).Count(me, other, depth);
}

}  // namespace

uint64_t Perft(const Tessil::Modules::AI::AnyState& state, int depth, int side, bool unique) {
    return std::visit(
        [&](const auto& s) {
            return CountOn(s.Geo(), s.Pieces(side), s.Pieces(Tessil::Modules::AI::Opponent(side)), depth, unique);
        },
        state);
}

}  // namespace bacteria_ai
