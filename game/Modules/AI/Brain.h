#pragma once
// The computer opponent's decision: the AI's (Red's) move in a state, or none.
//
// 1. The AI's moves, shuffled by a Random of the given seed, then sorted
//    (SortMoves): this is the candidate order; the shuffle breaks ties.
// 2. Quick rules, which answer without a search: no Blue piece within two steps
//    of any Red one (the first candidate is taken); the first candidate is a
//    copy gaining more than 4 pieces; and, overriding both, the first candidate
//    in order that gains at least 2 and leaves no Blue piece in the 7x7 window
//    around its target.
// 3. Otherwise every candidate is searched (AlphaBeta of the state after it,
//    depth - 1, Blue to move) and the first candidate with the strictly
//    largest value wins.
//
// A candidate that cannot beat the best one searched so far needs no exact
// value: each search gets as its lower bound the value it must exceed to be
// chosen (the best so far, or one less when that best comes later in the
// candidate order, which an equal value would still beat). Alpha-beta returns
// the exact value whenever it lies above the bound, so the chosen candidate's
// value, and the choice, are those of the full-window search; the others may
// only report a bound. The best so far is one atomic shared by the workers.
//
// DecideAsync searches the first candidate first, its replies shared among
// the pool's workers once the first reply has set their bound, then the
// second the same way with the first one's value as its bound, then the rest,
// and consumes their values in candidate order, which gives the answer of the
// one-after-another loop. The workers pull these searches from one list, so
// each is woken once per decision, and share one table of searched positions.
// A shallow decision runs whole on one worker. Candidates with the same child
// (copies from two pieces to one target) are searched once.
//
// This answers a Move; finding the Bacterium and Cell it names on the live
// board is the AI driver's business.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Modules/AI/CancellationToken.h"
#include "rules/AI/Move.h"
#include "rules/AI/State.h"

namespace engine {
class ThreadPool;
}

namespace Tessil::Modules::AI {

struct Decision {
    std::optional<Move> move;      // none: the AI had no move, or the decision was cancelled
    bool cancelled = false;        // the token was cancelled before the answer was known
    bool searched = false;         // the answer came from the search, not a quick rule
    std::vector<Move> candidates;  // the candidate order (empty when the AI had no move)
    // values[i] of candidates[i]; empty when no search ran. Without exactValues
    // a candidate that could not be chosen may hold an upper bound of its value.
    std::vector<int> values;
    int value = 0;                 // the value of the move, when it came from the search
    uint64_t nodes = 0;            // search nodes visited, over all candidates
    // The most nodes one worker visited: on free cores the decision takes
    // about as long as that worker's searches (nodes when on one thread).
    uint64_t busiestWorkerNodes = 0;
};

class Brain {
public:
    struct Options {
        bool forceSearch = false;  // skip the quick rules (benchmarks, checks of the search)
        bool exactValues = false;  // search every candidate with the full window (checks of every value)
    };
    using PostToMain = std::function<void(std::function<void()>)>;
    using OnDecided = std::function<void(Decision)>;

    explicit Brain(int depth) : Brain(depth, Options{}) {}
    Brain(int depth, Options options) : depth_(depth), options_(options) {}

    int Depth() const { return depth_; }

    // The decision on the calling thread, candidates one after another. For a
    // State, a WideState (boards past 128 playable cells; the same decision,
    // slower) or an AnyState holding either.
    template <int Words>
    Decision Decide(const BasicState<Words>& state, uint64_t seed, const CancellationToken& cancel = {}) const;
    Decision Decide(const AnyState& state, uint64_t seed, const CancellationToken& cancel = {}) const;
    // The decision with the candidates on the pool; the caller waits for it. For
    // tools and tests: never call it on the main thread or on a worker of pool.
    template <int Words>
    Decision Decide(const BasicState<Words>& state, uint64_t seed, engine::ThreadPool& pool,
                    const CancellationToken& cancel = {}) const;
    Decision Decide(const AnyState& state, uint64_t seed, engine::ThreadPool& pool,
                    const CancellationToken& cancel = {}) const;
    // Returns at once. The decision runs on the pool (which must outlive it);
    // when it is known, the worker that finished it calls postToMain with a
    // task that calls onDecided(decision). onDecided runs exactly once, also
    // when cancelled (then with cancelled set and no move). A cancelled
    // decision stops its searches at their next node.
    template <int Words>
    void DecideAsync(BasicState<Words> state, uint64_t seed, engine::ThreadPool& pool, PostToMain postToMain,
                     OnDecided onDecided, CancellationToken cancel = {}) const;
    void DecideAsync(AnyState state, uint64_t seed, engine::ThreadPool& pool, PostToMain postToMain,
                     OnDecided onDecided, CancellationToken cancel = {}) const;

private:
    int depth_;
    Options options_;
};

}  // namespace Tessil::Modules::AI
