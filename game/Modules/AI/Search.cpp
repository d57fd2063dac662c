#include "Modules/AI/Search.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace Tessil::Modules::AI {

namespace {

constexpr int kCopyGainLimit = 9;  // a copy gains 1 + at most 8 takeovers

// Folds a child's value into its node's value and window; true when the rest can be cut off.
inline bool TakeChild(int child, bool maximize, int& value, int& alpha, int& beta) {
    if (maximize) {
        value = std::max(value, child);
        alpha = std::max(alpha, value);
    } else {
        value = std::min(value, child);
        beta = std::min(beta, value);
    }
    return alpha >= beta;
}

// The order that tends to cut off soonest. The leaves count the pieces of the
// side to move there, which is the AI (the maximizing side) when the leaf is
// a maximizing node. When they count the AI's pieces, both sides do best by
// taking many (the AI gains, the human takes from the AI); when they count the
// human's, both do best by taking few. So the moves that take the fewest come
// first exactly when the leaves below are minimizing nodes.
inline bool FewestFirst(int depth, bool maximize) { return maximize == (depth % 2 == 1); }

// What a stored value says: the node's value, or only a bound of it (the
// search stopped at the window's edge: at least the value when it reached
// beta, at most when it stayed at or below alpha).
constexpr uint8_t kExact = 0, kAtLeast = 1, kAtMost = 2;


}  // namespace

template <int Words>
uint32_t BasicSearcher<Words>::NewStamp() {
    // 0 marks a slot never written. One counter per mask width, as are the tables.
    static std::atomic<uint32_t> next{1};
    uint32_t stamp = next.fetch_add(1, std::memory_order_relaxed);
    return stamp == 0 ? next.fetch_add(1, std::memory_order_relaxed) : stamp;
}

template <int Words>
BasicSearcher<Words>::BasicSearcher(const Geometry& geometry, int /*depth*/, const std::atomic<bool>* cancel,
                                    uint32_t stamp, bool acrossThreads)
    : geometry_(geometry), shifts_(geometry.Shifts()), cancel_(cancel), stamp_(stamp != 0 ? stamp : NewStamp()), stored_([]() -> std::vector<Stored>& {
          // One table per thread and mask width, kept for the thread's life: a
          // decision makes a searcher per candidate, and clearing a table each
          // time would cost more than the small searches it serves.
          thread_local std::vector<Stored> table(kStoredSlots);
          return table;
      }()),
      shared_(acrossThreads ? &SharedTable() : nullptr),
      killers_([]() -> Killers& {
          thread_local Killers killers;
          return killers;
      }()) {
    if (killers_.stamp != stamp_) killers_ = Killers{stamp_, {}};
}

template <int Words>
size_t BasicSearcher<Words>::SlotIndex(const CellMask& me, const CellMask& other) const {
    uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (int w = 0; w < Words; ++w) {
        h = (h ^ me.words[w]) * 0xff51afd7ed558ccdULL;
        h = (h ^ other.words[w]) * 0xc4ceb9fe1a85ec53ULL;
    }
    return static_cast<size_t>(h >> 50) & (kStoredSlots - 1);
}

template <int Words>
std::vector<typename BasicSearcher<Words>::SharedSlot>& BasicSearcher<Words>::SharedTable() {
    // Kept for the program's life and never cleared: stamps tell the entries
    // of one decision from another's, as in the tables of one thread.
    static std::vector<SharedSlot> table(kStoredSlots);
    return table;
}

template <int Words>
bool BasicSearcher<Words>::Lookup(size_t index, const CellMask& me, const CellMask& other, int depth, bool maximize,
                                  int& value, uint8_t& bound) const {
    if (shared_ == nullptr) {
        const Stored& slot = stored_[index];
        if (slot.stamp != stamp_ || slot.depth != depth || slot.maximize != maximize || slot.me != me ||
            slot.other != other) {
            return false;
        }
        value = slot.value;
        bound = slot.bound;
        return true;
    }
    const SharedSlot& slot = (*shared_)[index];
    const uint32_t before = slot.sequence.load(std::memory_order_acquire);
    if ((before & 1) != 0) return false;
    // Acquire loads: a field written by a later writer brings its odd count
    // with it, so the second look at the count sees the change.
    Stored found;
    found.stamp = slot.stamp.load(std::memory_order_acquire);
    for (int w = 0; w < Words; ++w) {
        found.me.words[w] = slot.me[w].load(std::memory_order_acquire);
        found.other.words[w] = slot.other[w].load(std::memory_order_acquire);
    }
    const uint64_t rest = slot.rest.load(std::memory_order_acquire);
    if (slot.sequence.load(std::memory_order_relaxed) != before) return false;
    if (found.stamp != stamp_ || static_cast<int8_t>(static_cast<uint8_t>(rest >> 32)) != depth ||
        (((rest >> 40) & 1) != 0) != maximize || found.me != me || found.other != other) {
        return false;
    }
    value = static_cast<int>(static_cast<uint32_t>(rest));
    bound = static_cast<uint8_t>(rest >> 48);
    return true;
}

template <int Words>
void BasicSearcher<Words>::Save(size_t index, const Stored& entry) {
    if (shared_ == nullptr) {
        stored_[index] = entry;
        return;
    }
    SharedSlot& slot = (*shared_)[index];
    uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    if ((sequence & 1) != 0 ||
        !slot.sequence.compare_exchange_strong(sequence, sequence + 1, std::memory_order_acquire)) {
        return;
    }
    // Release stores: each carries the odd count to a reader that sees it.
    slot.stamp.store(entry.stamp, std::memory_order_release);
    for (int w = 0; w < Words; ++w) {
        slot.me[w].store(entry.me.words[w], std::memory_order_release);
        slot.other[w].store(entry.other.words[w], std::memory_order_release);
    }
    slot.rest.store(uint64_t{static_cast<uint32_t>(entry.value)} | uint64_t{static_cast<uint8_t>(entry.depth)} << 32 |
                        uint64_t{entry.maximize} << 40 | uint64_t{entry.bound} << 48,
                    std::memory_order_release);
    slot.sequence.store(sequence + 2, std::memory_order_release);
}

template <int Words>
int BasicSearcher<Words>::AlphaBeta(const CellMask& human, const CellMask& ai, int depth, int alpha, int beta, bool maximize) {
    return maximize ? Node(ai, human, depth, alpha, beta, true) : Node(human, ai, depth, alpha, beta, false);
}

// Adds 1 to the count of each given cell, 64 cells at a time, as a ripple-carry adder across the
// planes. A cell at 3 has planes 0 and 1 set; the carry clears both and sets plane 2, giving 4.
// Four planes hold counts up to 15, and a cell has at most 8 neighbours plus itself.
template <int Words>
void BasicSearcher<Words>::Counts::Add(const CellMask& cells) {
    for (int w = 0; w < Words; ++w) {
        uint64_t carry = cells.words[w];
        for (CellMask& p : plane) {
            const uint64_t next = p.words[w] & carry;
            p.words[w] ^= carry;
            carry = next;
        }
    }
}

// The mirror of Add with a borrow: 4 becomes 3 by clearing plane 2 and setting planes 0 and 1.
// Each given cell must have a count of at least 1, or it wraps to 15.
template <int Words>
void BasicSearcher<Words>::Counts::Remove(const CellMask& cells) {
    for (int w = 0; w < Words; ++w) {
        uint64_t borrow = cells.words[w];
        for (CellMask& p : plane) {
            const uint64_t next = ~p.words[w] & borrow;
            p.words[w] ^= borrow;
            borrow = next;
        }
    }
}

template <int Words>
int BasicSearcher<Words>::Counts::At(int index) const {
    int count = 0;
    for (int k = 0; k < 4; ++k) count |= static_cast<int>(plane[k].Test(index)) << k;
    return count;
}

template <int Words>
int BasicSearcher<Words>::Counts::MaxOver(const CellMask& cells) const {
    // The largest binary number among the cells: keep the cells with the
    // highest bit set, then the next bit, and so on.
    CellMask candidates = cells;
    // With counts 5, 4 and 3, bit 3 matches none and changes nothing, bit 2 keeps 5 and 4, bit 1
    // matches none, and bit 0 keeps 5, so best is 4 + 1 = 5.
    int best = 0;
    for (int k = 3; k >= 0; --k) {
        const CellMask with = candidates & plane[k];
        if (with.Any()) {
            candidates = with;
            best |= 1 << k;
        }
    }
    return best;
}

template <int Words>
bool BasicSearcher<Words>::HasMove(const CellMask& side, const CellMask& empty) const {
    if (Intersects(Dilate(side), empty)) return true;
    for (int w = 0; w < Words; ++w)
        for (uint64_t bits = side.words[w]; bits != 0; bits &= bits - 1)
            if (Intersects(geometry_.Reach(w * 64 + std::countr_zero(bits)), empty)) return true;
    return false;
}

template <int Words>
typename BasicSearcher<Words>::CellMask BasicSearcher<Words>::Dilate(const CellMask& side) const {
    CellMask reach;
    if constexpr (Words == 1) {
        if (shifts_ != nullptr) {
            reach.words[0] = shifts_->Dilate(side.words[0]) & geometry_.Playable().words[0];
            return reach;
        }
    }
    side.ForEach([&](int p) { reach |= geometry_.OneStep(p); });
    return reach;
}

template <int Words>
typename BasicSearcher<Words>::Counts BasicSearcher<Words>::CountsOf(const CellMask& side) const {
    Counts counts;
    if constexpr (Words == 1) {
        // Cells that are not playable may get counts too; no one reads them.
        if (shifts_ != nullptr) {
            uint64_t t[StepShifts::kMaxTerms] = {};  // hexagons leave the last term empty
            shifts_->Terms(side.words[0], t);
            // The nine terms summed bit-parallel by full adders (three words
            // in, their sum and carry out), a third of the work of adding
            // them one by one into the planes.
            const auto add = [](uint64_t a, uint64_t b, uint64_t c, uint64_t& carry) {
                const uint64_t ab = a ^ b;
                carry = (a & b) | (c & ab);
                return ab ^ c;
            };
            uint64_t c0, c1, c2, c3, c4;
            const uint64_t s0 = add(t[0], t[1], t[2], c0), s1 = add(t[3], t[4], t[5], c1), s2 = add(t[6], t[7], t[8], c2);
            const uint64_t ones = add(s0, s1, s2, c3);
            const uint64_t twos3 = add(c0, c1, c2, c4);  // weight two, carry c4 of weight four
            const uint64_t twos = twos3 ^ c3, c5 = twos3 & c3;
            counts.plane[0].words[0] = ones;
            counts.plane[1].words[0] = twos;
            counts.plane[2].words[0] = c4 ^ c5;
            counts.plane[3].words[0] = c4 & c5;
            return counts;
        }
    }
    side.ForEach([&](int p) { counts.Add(geometry_.OneStep(p)); });
    return counts;
}

template <int Words>
int BasicSearcher<Words>::Greedy(const CellMask& me, const CellMask& other, const CellMask& empty) const {
    const int count = me.Count();
    CellMask targets = Dilate(me) & empty;
    int bonus = 1;  // a copy adds the arriving piece
    if (!targets.Any()) {
        targets = JumpTargets(me, empty);
        if (!targets.Any()) return count;
        bonus = 0;
    }
    if (!other.Any()) return count + bonus;
    return count + bonus + CountsOf(other).MaxOver(targets);
}

template <int Words>
typename BasicSearcher<Words>::CellMask BasicSearcher<Words>::Counts::Equal(int k) const {
    CellMask cells;
    for (int w = 0; w < Words; ++w) {
        uint64_t bits = ~uint64_t{0};
        for (int b = 0; b < 4; ++b) bits &= (k >> b) & 1 ? plane[b].words[w] : ~plane[b].words[w];
        cells.words[w] = bits;
    }
    return cells;
}

template <int Words>
typename BasicSearcher<Words>::CellMask BasicSearcher<Words>::JumpTargets(const CellMask& me, const CellMask& empty) const {
    CellMask targets;
    me.ForEach([&](int p) { targets |= geometry_.TwoStep(p); });
    return targets & empty;
}

template <int Words>
template <class F>
void BasicSearcher<Words>::InOrder(const CellMask& me, const CellMask& empty, const Counts& otherCounts,
                                   const CellMask& copies, bool fewestFirst, F&& visit) const {
    // The copies to targets with k neighbouring enemies, in index order; true when visit stopped.
    const auto copiesTaking = [&](const CellMask& cells, int k) {
        for (int w = 0; w < Words; ++w)
            for (uint64_t bits = cells.words[w]; bits != 0; bits &= bits - 1) {
                const auto to = static_cast<CellIndex<Words>>(w * 64 + std::countr_zero(bits));
                if (visit(Entry{0, to, static_cast<uint8_t>(1 + k), false})) return true;
            }
        return false;
    };
    // The jumps likewise, each target from every piece two steps away (the
    // two-step sets are symmetric).
    const auto jumpsTaking = [&](const CellMask& cells, int k) {
        for (int w = 0; w < Words; ++w)
            for (uint64_t bits = cells.words[w]; bits != 0; bits &= bits - 1) {
                const int t = w * 64 + std::countr_zero(bits);
                const CellMask sources = geometry_.TwoStep(t) & me;
                for (int v = 0; v < Words; ++v)
                    for (uint64_t from = sources.words[v]; from != 0; from &= from - 1) {
                        const Entry e{static_cast<CellIndex<Words>>(v * 64 + std::countr_zero(from)),
                                      static_cast<CellIndex<Words>>(t), static_cast<uint8_t>(k), true};
                        if (visit(e)) return true;
                    }
            }
        return false;
    };
    // Every target of a set, grouped by its count of enemies, most (or fewest) first.
    const auto byCount = [&](CellMask left, auto&& visitGroup) {
        for (int i = 0; i < kCopyGainLimit && left.Any(); ++i) {
            const int k = fewestFirst ? i : kCopyGainLimit - 1 - i;
            const CellMask cells = left & otherCounts.Equal(k);
            if (!cells.Any()) continue;
            left = Without(left, cells);
            if (visitGroup(cells, k)) return true;
        }
        return false;
    };
    if (fewestFirst) {
        if (byCount(JumpTargets(me, empty), jumpsTaking)) return;
        byCount(copies, copiesTaking);
    } else {
        if (byCount(copies, copiesTaking)) return;
        byCount(JumpTargets(me, empty), jumpsTaking);
    }
}

template <int Words>
template <class F>
void BasicSearcher<Words>::KillerFirst(int depth, const CellMask& me, const CellMask& empty, const Counts& otherCounts,
                                       const CellMask& copies, bool fewestFirst, F&& visit) {
    Killer* killers = killers_.atDepth[static_cast<size_t>(std::min(depth, kMaxKillerDepth))].data();
    const auto legal = [&](const Killer& k) {
        return k.set && (k.move.jump ? me.Test(k.move.from) && empty.Test(k.move.to) &&
                                           geometry_.TwoStep(k.move.from).Test(k.move.to)
                                     : copies.Test(k.move.to));
    };
    const auto same = [](const Entry& a, const Entry& b) {
        return a.to == b.to && a.jump == b.jump && (!a.jump || a.from == b.from);
    };
    const auto remember = [&](const Entry& m) {
        if (killers[0].set && same(killers[0].move, m)) return;
        killers[1] = killers[0];
        killers[0] = Killer{m, true};
    };
    Entry tried[kKillersPerDepth];
    int triedCount = 0;
    for (int i = 0; i < kKillersPerDepth; ++i) {
        if (!legal(killers[i])) continue;
        const Entry m = killers[i].move;
        tried[triedCount++] = m;
        if (visit(m)) {
            remember(m);
            return;
        }
    }
    InOrder(me, empty, otherCounts, copies, fewestFirst, [&](const Entry& m) {
        for (int i = 0; i < triedCount; ++i)
            if (same(m, tried[i])) return false;
        if (!visit(m)) return false;
        remember(m);
        return true;
    });
}

template <int Words>
int BasicSearcher<Words>::Node(const CellMask& me, const CellMask& other, int depth, int alpha, int beta, bool maximize) {
    ++nodes_;
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
        cancelled_ = true;
        return 0;
    }
    const CellMask empty = Without(geometry_.Playable(), me | other);
    if (depth < 1) return Greedy(me, other, empty);

    const bool stores = depth >= kShallowestStored;
    size_t slot = 0;
    if (stores) {
        slot = SlotIndex(me, other);
        int known = 0;
        uint8_t bound = 0;
        if (Lookup(slot, me, other, depth, maximize, known, bound)) {
            if (bound == kExact) return known;
            if (bound == kAtLeast && known >= beta) return known;
            if (bound == kAtMost && known <= alpha) return known;
        }
    }

    const CellMask copies = Dilate(me) & empty;
    const Counts otherCounts = CountsOf(other);
    if (!copies.Any()) {
        const CellMask jumps = JumpTargets(me, empty);
        if (!jumps.Any()) return me.Count();
        if (!HasMove(other, empty)) return me.Count() + otherCounts.MaxOver(jumps);
    } else if (!HasMove(other, empty)) {
        return me.Count() + 1 + otherCounts.MaxOver(copies);
    }

    const int alphaIn = alpha, betaIn = beta;
    int value = maximize ? INT_MIN : INT_MAX;
    if (depth == 1) {
        value = NodeAboveLeaves(me, other, empty, otherCounts, copies, alpha, beta, maximize);
    } else {
        KillerFirst(depth, me, empty, otherCounts, copies, FewestFirst(depth, maximize), [&](const Entry& m) {
            const CellMask taken = geometry_.OneStep(m.to) & other;
            CellMask mine = me | taken;
            mine.Set(m.to);
            if (m.jump) mine.Reset(m.from);
            const int child = Node(Without(other, taken), mine, depth - 1, alpha, beta, !maximize);
            if (cancelled_) return true;
            return TakeChild(child, maximize, value, alpha, beta);
        });
    }
    if (cancelled_) return 0;
    if (stores) {
        // Fail-soft: a value at or past an edge of the window the node was
        // given is only a bound of the true one.
        const uint8_t bound = value <= alphaIn ? kAtMost : value >= betaIn ? kAtLeast : kExact;
        Save(slot, Stored{me, other, stamp_, value, static_cast<int8_t>(depth), maximize, bound});
    }
    return value;
}

template <int Words>
std::vector<std::pair<typename BasicSearcher<Words>::CellMask, typename BasicSearcher<Words>::CellMask>>
BasicSearcher<Words>::Children(const CellMask& human, const CellMask& ai, int depth, bool maximize) const {
    std::vector<std::pair<CellMask, CellMask>> children;
    if (depth < 2) return children;
    const CellMask& me = maximize ? ai : human;
    const CellMask& other = maximize ? human : ai;
    const CellMask empty = Without(geometry_.Playable(), me | other);
    const CellMask copies = Dilate(me) & empty;
    if (!copies.Any() && !JumpTargets(me, empty).Any()) return children;
    if (!HasMove(other, empty)) return children;
    InOrder(me, empty, CountsOf(other), copies, FewestFirst(depth, maximize), [&](const Entry& m) {
        const CellMask taken = geometry_.OneStep(m.to) & other;
        CellMask mine = me | taken;
        mine.Set(m.to);
        if (m.jump) mine.Reset(m.from);
        const CellMask theirs = Without(other, taken);
        children.emplace_back(maximize ? theirs : mine, maximize ? mine : theirs);
        return false;
    });
    return children;
}

template <int Words>
int BasicSearcher<Words>::NodeAboveLeaves(const CellMask& me, const CellMask& other, const CellMask& empty,
                                          const Counts& otherCounts, const CellMask& copies, int alpha, int beta,
                                          bool maximize) {
    // In each child the other side moves greedily: its count, plus one for a
    // copy, plus the most of my pieces next to one of its copy targets. This
    // node's counts and reach, updated by the few cells a move changes, give
    // every child's value without building the child.
    const Counts mine = CountsOf(me);
    const CellMask theirReach = Dilate(other);
    const int theirCount = other.Count();
    int value = maximize ? INT_MIN : INT_MAX;
    InOrder(me, empty, otherCounts, copies, FewestFirst(1, maximize), [&](const Entry& m) {
        ++nodes_;
        if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
            cancelled_ = true;
            return true;
        }
        const CellMask& around = geometry_.OneStep(m.to);
        const CellMask taken = around & other;
        const CellMask theirs = Without(other, taken);
        CellMask emptyAfter = empty;
        emptyAfter.Reset(m.to);
        if (m.jump) emptyAfter.Set(m.from);
        const CellMask targets = (taken.Any() ? Dilate(theirs) : theirReach) & emptyAfter;

        int child;
        if (targets.Any()) {
            Counts after = mine;
            after.Add(around);
            taken.ForEach([&](int c) { after.Add(geometry_.OneStep(c)); });
            if (m.jump) after.Remove(geometry_.OneStep(m.from));
            child = theirCount - taken.Count() + 1 + after.MaxOver(targets);
        } else {
            CellMask myAfter = me | taken;
            myAfter.Set(m.to);
            if (m.jump) myAfter.Reset(m.from);
            child = Greedy(theirs, myAfter, emptyAfter);  // no copy: their best jump, or no move
        }
        return TakeChild(child, maximize, value, alpha, beta);
    });
    return cancelled_ ? 0 : value;
}

template <int Words>
int AlphaBeta(const BasicState<Words>& s, int depth, int alpha, int beta, bool maximize) {
    BasicSearcher<Words> searcher(s.Geo(), depth);
    return searcher.AlphaBeta(s.Pieces(kHuman), s.Pieces(kAi), depth, alpha, beta, maximize);
}

template <int Words>
std::vector<Move> SortMoves(const std::vector<Move>& moves, const BasicState<Words>& state, int player) {
    std::vector<int> scores;
    scores.reserve(moves.size());
    // Scored once up front, because the comparator runs many times and ApplyMove would be repeated
    // in each comparison. Sorting indices keeps moves and scores aligned.
    for (const Move& m : moves) scores.push_back(state.ApplyMove(m).GetScore(player));
    std::vector<size_t> order(moves.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (moves[a].Distance() != moves[b].Distance()) return moves[a].Distance() < moves[b].Distance();
        return scores[a] > scores[b];
    });
    std::vector<Move> sorted;
    sorted.reserve(moves.size());
    for (size_t i : order) sorted.push_back(moves[i]);
    return sorted;
}

template class BasicSearcher<1>;
// The template bodies live in this source file, so other units can link only to the widths
// instantiated here; a new mask width needs its own lines.
template class BasicSearcher<kMaskWords>;
template class BasicSearcher<kWideMaskWords>;
template int AlphaBeta(const State&, int, int, int, bool);
template int AlphaBeta(const WideState&, int, int, int, bool);
template std::vector<Move> SortMoves(const std::vector<Move>&, const State&, int);
template std::vector<Move> SortMoves(const std::vector<Move>&, const WideState&, int);

}  // namespace Tessil::Modules::AI
