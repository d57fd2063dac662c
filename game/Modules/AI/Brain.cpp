#include "Modules/AI/Brain.h"

#include <atomic>
#include <climits>
#include <future>
#include <memory>

#include "Utils/Random.h"
#include "Modules/AI/Search.h"
#include "Utils/Shuffle.h"
#include "engine/Threading/ThreadPool.h"

namespace Tessil::Modules::AI {

namespace {

// One decision in flight: written by Prepare, by each child's search (its own
// slots only), then read by Finish once every search is done.
template <int Words>
class Job {
public:
    using StateType = BasicState<Words>;
    using CellMask = BasicCellMask<Words>;

    Job(StateType state, int depth, Brain::Options options, CancellationToken cancel)
        : state_(std::move(state)), depth_(depth), options_(options), cancel_(std::move(cancel)) {}

    // The candidates and the quick rules. True when a search must follow.
    bool Prepare(uint64_t seed) {
        if (cancel_.IsCancelled()) {
            decision_.cancelled = true;
            return false;
        }
        std::vector<Move> moves = state_.GetMoves(kAi);
        if (moves.empty()) return false;
        Utils::Random random(seed);
        moves = SortMoves(Utils::ShuffleAll(moves, random), state_, kAi);
        decision_.candidates = moves;

        const std::optional<Move> quick = QuickChoice(moves);
        if (quick && !options_.forceSearch) {
            decision_.move = quick;
            return false;
        }
        ListChildren(moves);
        // The candidates' searches on one thread share what they store: their
        // subtrees meet in many positions. Not when every value is checked,
        // so that those searches visit the same nodes on any thread.
        if (!options_.exactValues) {
            narrowStamp_ = NarrowSearcher::NewStamp();
            stamp_ = BasicSearcher<Words>::NewStamp();
        }
        pending_.store(static_cast<int>(children_.size()), std::memory_order_relaxed);
        return true;
    }

    int ChildCount() const { return static_cast<int>(children_.size()); }

    // True for the search that finished last.
    bool SearchChild(int index) {
        Child& child = children_[static_cast<size_t>(index)];
        if (!cancel_.IsCancelled()) {
            const int alpha = options_.exactValues ? INT_MIN : AlphaFor(index);
            child.value = Search(child, alpha, child.nodes);
            child.exact = child.value > alpha;
            if (child.exact) RaiseBest(Rank(child.value, index));
        }
        return pending_.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }

    // The strictly largest value wins, in candidate order.
    void Finish() {
        for (const Child& child : children_) decision_.nodes += child.nodes;
        if (cancel_.IsCancelled()) {
            decision_.cancelled = true;
            return;
        }
        int best = INT_MIN;
        for (size_t i = 0; i < decision_.candidates.size(); ++i) {
            const Child& child = children_[static_cast<size_t>(childOf_[i])];
            const int value = child.value;
            decision_.values.push_back(value);
            if (child.exact && value > best) {
                best = value;
                decision_.move = decision_.candidates[i];
                decision_.value = value;
            }
        }
        decision_.searched = true;
    }

    Decision TakeDecision() { return std::move(decision_); }

private:
    struct Child {
        CellMask human, ai;
        int value = 0;
        uint64_t nodes = 0;
        bool exact = false;  // value is the child's value, not only a bound of it
    };

    // The root's bound. A child can be chosen only by beating every other:
    // a larger value, or the same value and an earlier first candidate
    // (children are listed in the order of their first candidates). Rank folds
    // both into one number, larger for the better child, so the best child
    // searched so far is one atomic maximum that every worker reads. Values
    // are piece counts, at least 0.
    int64_t Rank(int value, int child) const {
        const int64_t n = static_cast<int64_t>(children_.size());
        return static_cast<int64_t>(value) * n + (n - 1 - child);
    }
    // The largest value with which the child would still rank below the best
    // so far: the child can be chosen only with a larger value, so its search
    // needs nothing below it. INT_MIN while nothing has been searched.
    int AlphaFor(int child) const {
        const int64_t best = bestRank_.load(std::memory_order_acquire);
        if (best == INT64_MIN) return INT_MIN;
        const int64_t n = static_cast<int64_t>(children_.size());
        const int64_t below = best - (n - 1 - child) - 1;  // the largest rank below best with this child's tail
        return static_cast<int>(below >= 0 ? below / n : -((-below + n - 1) / n));  // rounded down
    }
    void RaiseBest(int64_t rank) {
        int64_t seen = bestRank_.load(std::memory_order_relaxed);
        while (rank > seen && !bestRank_.compare_exchange_weak(seen, rank, std::memory_order_acq_rel)) {
        }
    }

    // The child's value with the window (alpha, +inf), on the narrow board when there is one.
    int Search(const Child& child, int alpha, uint64_t& nodes) const {
        const BasicGeometry<Words>& g = state_.Geo();
        if constexpr (Words > 1) {
            if (const NarrowGeometry* narrow = g.Narrow()) {
                NarrowSearcher searcher(*narrow, depth_ - 1, cancel_.Flag(), narrowStamp_);
                const int value =
                    searcher.AlphaBeta(g.ToNarrow(child.human), g.ToNarrow(child.ai), depth_ - 1, alpha, INT_MAX, false);
                nodes = searcher.Nodes();
                return value;
            }
        }
        BasicSearcher<Words> searcher(g, depth_ - 1, cancel_.Flag(), stamp_);
        const int value = searcher.AlphaBeta(child.human, child.ai, depth_ - 1, alpha, INT_MAX, false);
        nodes = searcher.Nodes();
        return value;
    }

    // Steps 5 to 7 of the decision: the move played without a search, if any.
    std::optional<Move> QuickChoice(const std::vector<Move>& moves) const {
        bool skip = false;
        Move choice = moves[0];
        const int before = state_.GetScore(kAi);
        if (!state_.IsEnemyNear(kAi, kHuman)) {
            skip = true;
        } else if (choice.Distance() == 1 && state_.ApplyMove(choice).GetScore(kAi) - before > 4) {
            skip = true;
        }
        for (const Move& m : moves) {
            const StateType after = state_.ApplyMove(m);
            if (after.GetScore(kAi) > before + 1 && !after.IsEnemyNear(m.To())) {
                skip = true;
                choice = m;
                break;
            }
        }
        if (!skip) return std::nullopt;
        return choice;
    }

    // One child per distinct state after a candidate: a copy's child depends
    // on its target only, a jump's on source and target.
    void ListChildren(const std::vector<Move>& moves) {
        const BasicGeometry<Words>& g = state_.Geo();
        const int cells = g.CellCount();
        std::vector<int> seen(static_cast<size_t>((cells + 1) * cells), -1);
        for (const Move& m : moves) {
            const int to = g.IndexAt(m.To());
            const bool copy = g.OneStep(g.IndexAt(m.From())).Test(to);
            const int from = copy ? cells : g.IndexAt(m.From());
            int& slot = seen[static_cast<size_t>(from * cells + to)];
            if (slot < 0) {
                slot = static_cast<int>(children_.size());
                const StateType after = state_.ApplyMove(m);
                children_.push_back(Child{after.Pieces(kHuman), after.Pieces(kAi)});
            }
            childOf_.push_back(slot);
        }
    }

    StateType state_;
    int depth_;
    Brain::Options options_;
    CancellationToken cancel_;
    Decision decision_;
    std::vector<Child> children_;
    std::vector<int> childOf_;  // per candidate
    std::atomic<int> pending_{0};
    std::atomic<int64_t> bestRank_{INT64_MIN};
    uint32_t narrowStamp_ = 0, stamp_ = 0;  // 0: a fresh one per search
};

}  // namespace

template <int Words>
Decision Brain::Decide(const BasicState<Words>& state, uint64_t seed, const CancellationToken& cancel) const {
    Job<Words> job(state, depth_, options_, cancel);
    if (job.Prepare(seed)) {
        for (int i = 0; i < job.ChildCount(); ++i) job.SearchChild(i);
        job.Finish();
    }
    return job.TakeDecision();
}

template <int Words>
Decision Brain::Decide(const BasicState<Words>& state, uint64_t seed, engine::ThreadPool& pool,
                       const CancellationToken& cancel) const {
    std::promise<Decision> done;
    std::future<Decision> result = done.get_future();
    DecideAsync(
        state, seed, pool, [](std::function<void()> task) { task(); },
        [&done](Decision decision) { done.set_value(std::move(decision)); }, cancel);
    return result.get();
}

template <int Words>
void Brain::DecideAsync(BasicState<Words> state, uint64_t seed, engine::ThreadPool& pool, PostToMain postToMain,
                        OnDecided onDecided, CancellationToken cancel) const {
    auto job = std::make_shared<Job<Words>>(std::move(state), depth_, options_, std::move(cancel));
    auto deliver = [job, postToMain = std::move(postToMain), onDecided = std::move(onDecided)] {
        postToMain([onDecided, decision = job->TakeDecision()]() mutable { onDecided(std::move(decision)); });
    };
    // The first child, the one the ordering puts first, is searched alone: its
    // value is the bound the others start from. Then the rest at once.
    pool.Post([job, seed, &pool, deliver] {
        if (!job->Prepare(seed)) return deliver();
        if (job->SearchChild(0)) {
            job->Finish();
            return deliver();
        }
        for (int i = 1; i < job->ChildCount(); ++i) {
            pool.Post([job, i, deliver] {
                if (!job->SearchChild(i)) return;
                job->Finish();
                deliver();
            });
        }
    });
}

Decision Brain::Decide(const AnyState& state, uint64_t seed, const CancellationToken& cancel) const {
    return std::visit([&](const auto& s) { return Decide(s, seed, cancel); }, state);
}

Decision Brain::Decide(const AnyState& state, uint64_t seed, engine::ThreadPool& pool,
                       const CancellationToken& cancel) const {
    return std::visit([&](const auto& s) { return Decide(s, seed, pool, cancel); }, state);
}

void Brain::DecideAsync(AnyState state, uint64_t seed, engine::ThreadPool& pool, PostToMain postToMain,
                        OnDecided onDecided, CancellationToken cancel) const {
    std::visit(
        [&](auto& s) {
            DecideAsync(std::move(s), seed, pool, std::move(postToMain), std::move(onDecided), std::move(cancel));
        },
        state);
}

template Decision Brain::Decide(const State&, uint64_t, const CancellationToken&) const;
template Decision Brain::Decide(const WideState&, uint64_t, const CancellationToken&) const;
template Decision Brain::Decide(const State&, uint64_t, engine::ThreadPool&, const CancellationToken&) const;
template Decision Brain::Decide(const WideState&, uint64_t, engine::ThreadPool&, const CancellationToken&) const;
template void Brain::DecideAsync(State, uint64_t, engine::ThreadPool&, PostToMain, OnDecided, CancellationToken) const;
template void Brain::DecideAsync(WideState, uint64_t, engine::ThreadPool&, PostToMain, OnDecided,
                                 CancellationToken) const;

}  // namespace Tessil::Modules::AI
