#pragma once
// The alpha-beta search over CellMask states, and the move ordering.
//
// Values: piece counts, not differences. At a leaf (depth < 1, or either side
// without a move) the side to move plays its first move in the search's order
// (copies before jumps, then the larger count after the move) and its own count
// is the value; with no move at all, its count as it stands.
//
// Inside the tree the searcher merges copies that reach the same target (they
// give the same child) and walks the moves in the ordering's order without
// building a list: the targets of each gain are one mask (Counts::Equal), so
// the best moves come first and a cut-off never pays for generating the rest.
// None of this changes a value: alpha-beta returns the exact minimax value
// whatever the move order whenever that value lies inside its window, and the
// minimum or maximum of a list is that of its distinct entries. Only the
// number of nodes visited changes.
//
// Where the time goes: four nodes in five are leaves, and a leaf's value is
// "the most enemy pieces next to one of my copy targets". Each node therefore
// keeps, per cell, the number of neighbouring pieces of a side as four bit
// planes (Counts), built by shifts on one-word boards (a pass over the pieces
// otherwise); the maximum over a set of targets is then four mask tests. A
// node whose children are leaves values them from its own counts plus the few
// cells the move changes. The rejected alternative, counting each target's
// neighbours with a popcount per target, costs twice the instructions.
//
// Hot path rules: no allocation, no virtual calls, states passed as two masks
// by value.
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "rules/AI/CellMask.h"
#include "rules/AI/Geometry.h"
#include "rules/AI/Move.h"
#include "rules/AI/State.h"

namespace Tessil::Modules::AI {

template <int Words>
class BasicSearcher {
public:
    using CellMask = BasicCellMask<Words>;
    using Geometry = BasicGeometry<Words>;

    // cancel, when given, is polled at every node; once it reads true the search
    // unwinds and its values mean nothing (Cancelled() tells).
    // depth is the deepest search it will run (kept for callers; the search needs no buffers).
    // stamp: searchers given the same one (NewStamp) on one thread share the
    // values they store, so every searcher of a stamp must search this
    // geometry; 0 takes a fresh one. With acrossThreads they share them with
    // the searchers of that stamp on every thread (one table for all threads,
    // each entry read and written whole), else only on this thread.
    BasicSearcher(const Geometry& geometry, int depth, const std::atomic<bool>* cancel = nullptr, uint32_t stamp = 0,
                  bool acrossThreads = false);
    static uint32_t NewStamp();

    // The value of the node: the AI (Red) is to move when maximize is set.
    int AlphaBeta(const CellMask& human, const CellMask& ai, int depth, int alpha, int beta, bool maximize);

    // The children of a node, as (human, ai), in the order its search takes
    // them (killers aside), for a caller that searches them itself, e.g. on
    // several threads: the node's value is their minimum, or maximum when
    // maximize is set. Empty when the node does not search children (depth
    // below 2, or a side without a move).
    std::vector<std::pair<CellMask, CellMask>> Children(const CellMask& human, const CellMask& ai, int depth,
                                                        bool maximize) const;

    // Nodes visited so far (one per AlphaBeta call, leaves included).
    uint64_t Nodes() const { return nodes_; }
    bool Cancelled() const { return cancelled_; }

private:
    // gain = the mover's count after the move minus before: 1 + takeovers for a
    // copy, takeovers for a jump. from is only meaningful for a jump.
    struct Entry {
        CellIndex<Words> from;
        CellIndex<Words> to;
        uint8_t gain;
        bool jump;
    };

    // For every cell, how many pieces of one side stand one step from it, as
    // four bit planes (plane k holds bit k of every cell's count). Neighbour
    // sets are symmetric, so this is also how many pieces a piece arriving on
    // the cell would take. Built in one pass over the pieces, updated per move.
    struct Counts {
        CellMask plane[4];
        void Add(const CellMask& cells);
        void Remove(const CellMask& cells);
        int At(int index) const;
        int MaxOver(const CellMask& cells) const;  // cells must not be empty
        CellMask Equal(int k) const;               // the cells whose count is k
    };

    int Node(const CellMask& me, const CellMask& other, int depth, int alpha, int beta, bool maximize);
    // A node whose children are leaves: each child's value is found from this
    // node's counts and reach, updated by the move, instead of from scratch.
    int NodeAboveLeaves(const CellMask& me, const CellMask& other, const CellMask& empty, const Counts& otherCounts,
                        const CellMask& copies, int alpha, int beta, bool maximize);
    // The leaf value: me's count after me's first move in the search's order.
    int Greedy(const CellMask& me, const CellMask& other, const CellMask& empty) const;
    bool HasMove(const CellMask& side, const CellMask& empty) const;
    // The cells one step from some cell of side (on squares, side's cells too).
    CellMask Dilate(const CellMask& side) const;
    // The empty cells two steps from some cell of me.
    CellMask JumpTargets(const CellMask& me, const CellMask& empty) const;
    Counts CountsOf(const CellMask& side) const;
    // Calls visit(move) for me's moves without building the list: the copies
    // (one per target: every copy to a target gives the same child) grouped
    // by how many pieces they take, most first, then the jumps likewise; with
    // fewestFirst the jumps, then the copies, fewest first. Within a group by
    // target, then source. Stops when visit returns true, so a cut-off never
    // pays for the moves after it.
    // InOrder, but the last two moves that cut off at this depth first, when
    // they are legal here ("killer" moves: neighbouring positions, also in the
    // sibling candidates' trees, tend to share their refutation). Only the
    // order changes.
    template <class F>
    void KillerFirst(int depth, const CellMask& me, const CellMask& empty, const Counts& otherCounts,
                     const CellMask& copies, bool fewestFirst, F&& visit);
    template <class F>
    void InOrder(const CellMask& me, const CellMask& empty, const Counts& otherCounts, const CellMask& copies,
                 bool fewestFirst,
                 F&& visit) const;

    struct Killer {
        Entry move{};
        bool set = false;
    };

    // Positions already valued at some depth: the same pieces reached by moves
    // in another order (frequent: two copies in either order) have the same
    // value at the same depth and side, so a stored value, or a bound that
    // already settles the window, is returned without a search. Entries hold
    // the whole position, not a hash of it, so no two positions can share an
    // entry's value. An entry belongs to the searchers of one stamp (one
    // decision's, on this thread); the stamp tells them from the entries of
    // an earlier search, whose board may differ.
    struct Stored {
        CellMask me, other;
        uint32_t stamp = 0;
        int value = 0;
        int8_t depth = 0;
        bool maximize = false;
        uint8_t bound = 0;  // exact, or which side of the true value it bounds (Search.cpp)
    };
    // A wide board's entries are eight times larger: fewer of them.
    static constexpr size_t kStoredSlots = size_t{1} << (Words > 2 ? 11 : 14);
    static constexpr int kShallowestStored = 2;
    size_t SlotIndex(const CellMask& me, const CellMask& other) const;
    // The stored value and bound of this position, depth and side, if any,
    // from the slot at index (SlotIndex), where Save writes the position's entry.
    bool Lookup(size_t index, const CellMask& me, const CellMask& other, int depth, bool maximize, int& value,
                uint8_t& bound) const;
    void Save(size_t index, const Stored& entry);

    // The table shared by every thread. A slot is a sequence lock: a writer
    // makes the count odd while it writes (and gives up if another writer
    // holds it, the entry is only a cache), a reader keeps what it read only
    // when the count was even and unchanged around its reads, so it never
    // sees half of one entry and half of another.
    struct SharedSlot {
        std::atomic<uint32_t> sequence{0};
        std::atomic<uint32_t> stamp{0};
        std::atomic<uint64_t> me[Words], other[Words];
        std::atomic<uint64_t> rest{0};  // value, depth, side and bound
    };
    static std::vector<SharedSlot>& SharedTable();

    static constexpr int kMaxKillerDepth = 64;  // deeper searches share the last slot
    static constexpr int kKillersPerDepth = 2;  // the latest two, newest first
    struct Killers {
        uint32_t stamp = 0;
        std::array<std::array<Killer, kKillersPerDepth>, kMaxKillerDepth + 1> atDepth{};
    };

    const Geometry& geometry_;
    const StepShifts* shifts_;  // one-word boards numbered by rows
    const std::atomic<bool>* cancel_;
    uint64_t nodes_ = 0;
    bool cancelled_ = false;
    uint32_t stamp_;
    std::vector<Stored>& stored_;
    std::vector<SharedSlot>* shared_;  // set: the table of every thread instead of stored_
    Killers& killers_;  // this thread's, kept across searchers of one stamp like the stored values
};

using NarrowSearcher = BasicSearcher<1>;
using Searcher = BasicSearcher<kMaskWords>;
using WideSearcher = BasicSearcher<kWideMaskWords>;

// AlphaBeta of a state with a fresh searcher.
template <int Words>
int AlphaBeta(const BasicState<Words>& s, int depth, int alpha, int beta, bool maximize);

// Stable sort: ascending Distance (every copy before every jump; see Move for
// why this is the step count and not the coordinates' distance), then
// descending count of player after the move; equal moves keep their order.
// An empty list stays empty.
template <int Words>
std::vector<Move> SortMoves(const std::vector<Move>& moves, const BasicState<Words>& state, int player);

}  // namespace Tessil::Modules::AI
