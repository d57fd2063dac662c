#include "Modules/AI/Brain.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <future>
#include <memory>
#include <thread>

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
    // pooled: the candidates will be searched on several threads.
    bool Prepare(uint64_t seed, bool pooled) {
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
        // The candidates' searches share what they store: their subtrees meet
        // in many positions. On the pool through the table of every thread,
        // or a worker would search again what another has just found. Not
        // when every value is checked, so that those searches visit the same
        // nodes on any thread.
        if (!options_.exactValues) {
            narrowStamp_ = NarrowSearcher::NewStamp();
            stamp_ = BasicSearcher<Words>::NewStamp();
            acrossThreads_ = pooled && !Shallow();
        }
        pending_.store(static_cast<int>(children_.size()), std::memory_order_relaxed);
        return true;
    }

    int ChildCount() const { return static_cast<int>(children_.size()); }

    // A decision this shallow takes less time than handing its searches out
    // to workers that may be asleep: one worker searches it all.
    bool Shallow() const { return depth_ < kShallowestSplit; }

    // True for the search that finished last. workerNodes, when given, adds
    // up the nodes of the worker that searched it.
    bool SearchChild(int index, uint64_t* workerNodes = nullptr) {
        Child& child = children_[static_cast<size_t>(index)];
        if (!cancel_.IsCancelled()) {
            const int alpha = options_.exactValues ? INT_MIN : AlphaFor(index);
            child.value = Search(child, alpha, child.nodes);
            child.exact = child.value > alpha;
            if (child.exact) RaiseBest(Rank(child.value, index));
        }
        if (workerNodes != nullptr) *workerNodes += child.nodes;
        return pending_.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }

    // The first children's searches split across the pool: their replies
    // (Blue's moves), one item each. The first child's value is the others'
    // bound and the second's, more often than not, a better one, so both are
    // shared out rather than left to one worker while the rest wait on them.
    // Split children form a prefix of the list; the number split, 0 when the
    // first child is searched whole (too shallow to split, or every value is
    // checked).
    int ListReplies() {
        if (options_.exactValues || Shallow() || cancel_.IsCancelled()) return 0;
        int split = 0;
        while (split < kSplitChildren && split < ChildCount()) {
            Split& s = splits_[static_cast<size_t>(split)];
            int count = 0;
            WithSearcher(s, [&](auto& searcher, auto convert, auto& replies) {
                const Child& child = children_[static_cast<size_t>(split)];
                replies.positions = searcher.Children(convert(child.human), convert(child.ai), depth_ - 1, false);
                replies.nodes.assign(replies.positions.size(), 0);
                count = static_cast<int>(replies.positions.size());
            });
            if (count < 2) break;
            s.count = count;
            s.pending.store(count, std::memory_order_relaxed);
            ++split;
        }
        return split;
    }

    // Searches one reply of a split child. The child's value is the least of
    // its replies'; each reply is searched with the child's lower bound (the
    // value the child must beat to be chosen, fixed once the children before
    // it are known) and, as upper, the least found so far, which can only be
    // larger than the final one: a reply at or above it takes no part in the
    // least. So the least is exact when it lies above the lower bound, and
    // otherwise the child cannot be chosen and the least is at least its
    // value. Once the least is at or below the lower bound the remaining
    // replies are not searched: the child cannot be chosen, and a window
    // that empty would make a search's answer no bound at all. The first
    // reply is searched alone: its value is the others' first upper bound.
    // True when the reply's search was the last child's.
    bool SearchReply(int childIndex, int index, uint64_t& workerNodes) {
        Split& s = splits_[static_cast<size_t>(childIndex)];
        const int alpha = childIndex == 0 ? INT_MIN : AlphaFor(childIndex);
        const int beta = s.least.load(std::memory_order_acquire);
        if (!cancel_.IsCancelled() && beta > alpha) {
            WithSearcher(s, [&](auto& searcher, auto, auto& replies) {
                const auto& [human, ai] = replies.positions[static_cast<size_t>(index)];
                const int value = searcher.AlphaBeta(human, ai, depth_ - 2, alpha, beta, true);
                replies.nodes[static_cast<size_t>(index)] = searcher.Nodes();
                workerNodes += searcher.Nodes();
                if (!searcher.Cancelled()) s.LowerLeast(value);
            });
        }
        if (index == 0) s.firstReplyDone.store(true, std::memory_order_release);
        if (s.pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return false;
        Child& child = children_[static_cast<size_t>(childIndex)];
        child.value = s.least.load(std::memory_order_acquire);
        child.exact = child.value > alpha;
        WithSearcher(s, [&](auto&, auto, auto& replies) {
            for (const uint64_t n : replies.nodes) child.nodes += n;
        });
        if (child.exact && !cancel_.IsCancelled()) RaiseBest(Rank(child.value, childIndex));
        const bool last = pending_.fetch_sub(1, std::memory_order_acq_rel) == 1;
        childDone_[childIndex].store(true, std::memory_order_release);
        return last;
    }

    // The work of a decision on the pool as one list that every worker
    // taking part pulls from: the split children's replies, then the other
    // children. A worker goes on from one item to the next without handing
    // anything back to the pool, so none falls asleep between items and has
    // to be woken again. An item that needs a bound waits, briefly, for the
    // item that sets it, which another worker has already taken: a split
    // child's first reply for the child before it, its other replies for its
    // first, and the children searched whole for the last split child (or,
    // when none is split, for the first child). Workers may join before the
    // list is known (they are woken while the candidates are listed, so that
    // waking overlaps that work) and wait for it; with no search to share the
    // list is empty. workers: how many may take part (each keeps its count
    // of nodes).
    void PlanItems(int split, int workers) {
        splitCount_ = split;
        int items = 0;
        for (int i = 0; i < std::min(split, kSplitChildren); ++i) items += splits_[static_cast<size_t>(i)].count;
        replyItems_ = items;
        itemCount_ = items + ChildCount() - split;
        workerNodes_.assign(static_cast<size_t>(workers), 0);
        planned_.store(true, std::memory_order_release);
    }
    void PlanNoItems() { planned_.store(true, std::memory_order_release); }
    // True for the worker that finished the last child.
    bool Drain() {
        WaitUntil(planned_);
        const size_t worker = static_cast<size_t>(nextWorker_.fetch_add(1, std::memory_order_relaxed));
        if (worker >= workerNodes_.size()) return false;
        uint64_t& nodes = workerNodes_[worker];  // counted before each search's end is, so Finish sees them
        bool last = false;
        for (;;) {
            int item = nextItem_.fetch_add(1, std::memory_order_relaxed);
            if (item >= itemCount_) return last;
            if (item < replyItems_) {
                int child = 0;
                while (item >= splits_[static_cast<size_t>(child)].count) item -= splits_[static_cast<size_t>(child++)].count;
                if (item > 0) WaitUntil(splits_[static_cast<size_t>(child)].firstReplyDone);
                else if (child > 0) WaitUntil(childDone_[child - 1]);
                if (SearchReply(child, item, nodes)) last = true;
                continue;
            }
            const int child = item - replyItems_ + splitCount_;
            if (child > 0) WaitUntil(childDone_[std::max(splitCount_, 1) - 1]);
            if (SearchChild(child, &nodes)) last = true;
            if (child == 0) childDone_[0].store(true, std::memory_order_release);
        }
    }

    // The strictly largest value wins, in candidate order.
    void Finish() {
        for (const Child& child : children_) decision_.nodes += child.nodes;
        decision_.busiestWorkerNodes = decision_.nodes;
        if (!workerNodes_.empty())
            decision_.busiestWorkerNodes = *std::max_element(workerNodes_.begin(), workerNodes_.end());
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

    // Empties the job's decision, so it is called once, as the last step.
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

    // Replies are searched at this depth less 2, the first where sharing pays
    // for waking the other workers (bacteria-ai bench prints the hand-off).
    static constexpr int kShallowestSplit = 4;

    static void WaitUntil(const std::atomic<bool>& flag) {
        while (!flag.load(std::memory_order_acquire)) std::this_thread::yield();
    }

    // Replies as the searcher of this board numbers cells.
    template <int W>
    struct Replies {
        std::vector<std::pair<BasicCellMask<W>, BasicCellMask<W>>> positions;
        std::vector<uint64_t> nodes;  // per reply, each written by its own item
    };
    // A child searched as its replies.
    static constexpr int kSplitChildren = 2;
    struct Split {
        Replies<1> narrow;
        Replies<Words> wide;
        int count = 0;
        std::atomic<int> pending{0};
        std::atomic<int> least{INT_MAX};
        std::atomic<bool> firstReplyDone{false};
        void LowerLeast(int value) {
            int seen = least.load(std::memory_order_relaxed);
            while (value < seen && !least.compare_exchange_weak(seen, value, std::memory_order_acq_rel)) {
            }
        }
    };

    // Calls f(searcher, convert, replies) with a searcher of this decision on
    // the narrow board when there is one, the conversion of a mask to its
    // numbering and the split child's replies kept in that numbering.
    template <class F>
    void WithSearcher(Split& split, F&& f) {
        const BasicGeometry<Words>& g = state_.Geo();
        if constexpr (Words > 1) {
            if (const NarrowGeometry* narrow = g.Narrow()) {
                NarrowSearcher searcher(*narrow, depth_ - 1, cancel_.Flag(), narrowStamp_, acrossThreads_);
                f(searcher, [&g](const CellMask& m) { return g.ToNarrow(m); }, split.narrow);
                return;
            }
        }
        BasicSearcher<Words> searcher(g, depth_ - 1, cancel_.Flag(), stamp_, acrossThreads_);
        f(searcher, [](const CellMask& m) { return m; }, split.wide);
    }

    // The child's value with the window (alpha, +inf), on the narrow board when there is one.
    int Search(const Child& child, int alpha, uint64_t& nodes) const {
        const BasicGeometry<Words>& g = state_.Geo();
        if constexpr (Words > 1) {
            if (const NarrowGeometry* narrow = g.Narrow()) {
                NarrowSearcher searcher(*narrow, depth_ - 1, cancel_.Flag(), narrowStamp_, acrossThreads_);
                const int value =
                    searcher.AlphaBeta(g.ToNarrow(child.human), g.ToNarrow(child.ai), depth_ - 1, alpha, INT_MAX, false);
                nodes = searcher.Nodes();
                return value;
            }
        }
        BasicSearcher<Words> searcher(g, depth_ - 1, cancel_.Flag(), stamp_, acrossThreads_);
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
        // Runs even when skip is already set, because a move found here replaces the first
        // candidate. With a score of 10 before, a move to 12 passes the gain test and a move to 11
        // does not.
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
        // One row per source cell plus an extra row, number `cells`, shared by all copies. On a
        // board of 10 cells a copy to cell 3 uses entry 103 from any source, while a jump from 2
        // to 3 uses entry 23.
        std::vector<int> seen(static_cast<size_t>((cells + 1) * cells), -1);
        for (const Move& m : moves) {
            const int to = g.IndexAt(m.To());
            const bool copy = g.OneStep(g.IndexAt(m.From())).Test(to);
            const int from = copy ? cells : g.IndexAt(m.From());
            int& slot = seen[static_cast<size_t>(from * cells + to)];
            // slot is a reference into the table, so storing the new child's index there lets
            // later candidates with the same key reuse it.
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
    bool acrossThreads_ = false;
    std::array<Split, kSplitChildren> splits_;
    std::atomic<bool> childDone_[kSplitChildren] = {};  // the child's value is known
    int splitCount_ = 0, replyItems_ = 0, itemCount_ = 0;
    std::atomic<int> nextItem_{0}, nextWorker_{0};
    std::vector<uint64_t> workerNodes_;  // per worker taking part, each written by its own
    std::atomic<bool> planned_{false};
};

}  // namespace

template <int Words>
Decision Brain::Decide(const BasicState<Words>& state, uint64_t seed, const CancellationToken& cancel) const {
    Job<Words> job(state, depth_, options_, cancel);
    if (job.Prepare(seed, false)) {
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
    // The task runs directly on the worker that finishes, so no main loop is needed to fulfil the
    // promise. The get below blocks, and on a worker of this pool it would hold a thread that the
    // searches may need.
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
    const auto drain = [job, deliver] {
        if (!job->Drain()) return;
        job->Finish();
        deliver();
    };
    pool.Post([job, seed, &pool, deliver, drain] {
        if (job->Shallow()) {
            if (job->Prepare(seed, true)) {
                for (int i = 0; i < job->ChildCount(); ++i) job->SearchChild(i);
                job->Finish();
            }
            return deliver();
        }
        // The other workers are woken first: a sleeping worker takes a while
        // to start, and the candidates are listed meanwhile.
        for (unsigned i = 1; i < pool.Size(); ++i) pool.Post(drain);
        if (!job->Prepare(seed, true)) {
            job->PlanNoItems();
            return deliver();
        }
        // Alone, the first child would keep the other workers idle for much
        // of the decision: its replies are shared out too.
        job->PlanItems(job->ListReplies(), static_cast<int>(pool.Size()));
        drain();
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
    // Exactly one alternative is visited, so the arguments are moved from only once.
    std::visit(
        [&](auto& s) {
            DecideAsync(std::move(s), seed, pool, std::move(postToMain), std::move(onDecided), std::move(cancel));
        },
        state);
}

// The template bodies live in this source file, so each width used elsewhere needs its
// instantiation here.
template Decision Brain::Decide(const State&, uint64_t, const CancellationToken&) const;
template Decision Brain::Decide(const WideState&, uint64_t, const CancellationToken&) const;
template Decision Brain::Decide(const State&, uint64_t, engine::ThreadPool&, const CancellationToken&) const;
template Decision Brain::Decide(const WideState&, uint64_t, engine::ThreadPool&, const CancellationToken&) const;
template void Brain::DecideAsync(State, uint64_t, engine::ThreadPool&, PostToMain, OnDecided, CancellationToken) const;
template void Brain::DecideAsync(WideState, uint64_t, engine::ThreadPool&, PostToMain, OnDecided,
                                 CancellationToken) const;

}  // namespace Tessil::Modules::AI
