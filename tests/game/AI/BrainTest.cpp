// The decision: quick rules, the search's values and the strict "larger wins"
// choice, no move, the asynchronous path and cancellation.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "AiTestSupport.h"
#include "Modules/AI/Brain.h"
#include "Modules/AI/Search.h"
#include "bacteria-ai/Playout.h"
#include "engine/Threading/ThreadPool.h"

namespace Tessil::Modules::AI {
namespace {

using testing::StateOf;

TEST(QuickRules, OpeningWithNoEnemyNearPlaysTheFirstSortedCopyWithoutSearching) {
    const State opening = testing::ShippedStart("Default/01_Classic");
    std::set<std::string> answers;
    for (uint64_t seed = 0; seed < 16; ++seed) {
        const Decision d = Brain(4).Decide(opening, seed);
        ASSERT_TRUE(d.move);
        EXPECT_FALSE(d.searched);
        EXPECT_EQ(d.nodes, 0u);
        EXPECT_EQ(*d.move, d.candidates.front());
        EXPECT_EQ(d.move->Distance(), 1);
        answers.insert(d.move->ToString());
    }
    // Six copies gain one piece each: the shuffle picks among them.
    EXPECT_GT(answers.size(), 1u);
}

struct QuickCase {
    const char* name;
    std::vector<std::string> rows;
    bool searched;
    std::set<std::string> allowed;  // the answers the rules allow (any, when empty)
};
void PrintTo(const QuickCase& c, std::ostream* os) { *os << c.name; }

class QuickRule : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickRule, DecidesWithoutASearchOnlyWhenItApplies) {
    const QuickCase& c = GetParam();
    const State state = StateOf(c.rows);
    for (uint64_t seed = 0; seed < 8; ++seed) {
        const Decision d = Brain(2).Decide(state, seed);
        ASSERT_TRUE(d.move);
        EXPECT_EQ(d.searched, c.searched) << "seed " << seed;
        if (!c.allowed.empty()) {
            EXPECT_TRUE(c.allowed.count(d.move->ToString())) << d.move->ToString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, QuickRule,
    ::testing::Values(
        // The copy to (1,1) takes four (a gain of five); Blue (4,4) stays in its window.
        QuickCase{"CopyGainingFiveNextToTheEnemy",
                  {"111----", "1------", "--2----", "-------", "----1--", "-------", "-------"},
                  false,
                  {"From 2,2 -> To 1,1"}},
        // The same copy gains four: not enough, and nothing is safe, so the search decides.
        QuickCase{"CopyGainingFourIsSearched",
                  {"11-----", "1------", "--2----", "-------", "----1--", "-------", "-------"},
                  true,
                  {}},
        // First in order: the copy to (11,1) gaining three, unsafe; then copies gaining two,
        // of which those by (2,1) leave no Blue piece within three columns; later the jump to
        // (12,1) would gain three. The first safe gain is played.
        QuickCase{"SafeGainBeatsEarlierAndLaterLargerGains",
                  {"-----------1--", "1-2-------2--1", "-----------1--"},
                  false,
                  {"From 2,1 -> To 1,0", "From 2,1 -> To 1,1", "From 2,1 -> To 1,2"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Decision, NoMoveAnswersNone) {
    for (const std::vector<std::string>& rows : {std::vector<std::string>{"1--", "---"},    // no Red piece
                                                 std::vector<std::string>{"2x1", "xx1", "111"},  // walled in
                                                 std::vector<std::string>{"21", "11"}}) {        // board full
        const Decision d = Brain(2).Decide(StateOf(rows), 1);
        EXPECT_FALSE(d.move) << rows[0];
        EXPECT_TRUE(d.candidates.empty());
        EXPECT_FALSE(d.cancelled);
    }
}

// Red at 0, Blue at 4 on one row. Red's copy: Blue's best reply jumps to 2,
// takes 1 and leaves Red without a move, one piece. Red's jump to 2: Blue's
// only reply copies to 3 and takes it, no Red piece left. At depth 1 the leaf
// counts Blue's pieces after Blue's first sorted move: 2 after the copy, 3
// after the jump, so Red's strict "larger wins" takes the later jump.
struct ValueCase {
    int depth;
    std::vector<int> values;  // copy, then jump
    std::string answer;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << "depth " << c.depth; }

class SearchValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SearchValue, IsThePieceCountOfTheSideAtTheLeaf) {
    const ValueCase& c = GetParam();
    const State state = StateOf({"2---1"});
    const Decision d = Brain(c.depth, Brain::Options{.forceSearch = true, .exactValues = true}).Decide(state, 3);
    ASSERT_EQ(d.candidates.size(), 2u);
    EXPECT_EQ(d.candidates[0].Distance(), 1);
    EXPECT_EQ(d.values, c.values);
    ASSERT_TRUE(d.move);
    EXPECT_EQ(d.move->ToString(), c.answer);
    EXPECT_TRUE(d.searched);
    for (size_t i = 0; i < d.candidates.size(); ++i)
        EXPECT_EQ(AlphaBeta(state.ApplyMove(d.candidates[i]), c.depth - 1, INT_MIN, INT_MAX, false), c.values[i]);
}

INSTANTIATE_TEST_SUITE_P(Depths, SearchValue,
                         ::testing::Values(ValueCase{2, {1, 0}, "From 0,0 -> To 1,0"},
                                           ValueCase{1, {2, 3}, "From 0,0 -> To 2,0"}));

TEST(Decision, EqualValuesKeepTheEarlierCandidate) {
    // The opening is symmetric about the diagonal: mirrored candidates tie.
    const State state = testing::ShippedStart("Default/01_Classic");
    engine::ThreadPool pool(3);
    for (uint64_t seed : {1u, 2u, 3u}) {
        const Decision d = Brain(2, Brain::Options{.forceSearch = true, .exactValues = true}).Decide(state, seed);
        ASSERT_TRUE(d.move);
        const int best = *std::max_element(d.values.begin(), d.values.end());
        ASSERT_GT(std::count(d.values.begin(), d.values.end(), best), 1);
        const auto first = std::find(d.values.begin(), d.values.end(), best) - d.values.begin();
        EXPECT_EQ(*d.move, d.candidates[static_cast<size_t>(first)]);

        // With the root's bound the later equal candidates are cut off, on
        // one thread and on the pool, whichever of them finishes first.
        const Brain bounded(2, Brain::Options{.forceSearch = true});
        const Decision alone = bounded.Decide(state, seed);
        EXPECT_LT(alone.nodes, d.nodes);
        for (const Decision& b : {alone, bounded.Decide(state, seed, pool)}) {
            EXPECT_EQ(b.move, d.move);
            EXPECT_EQ(b.value, best);
        }
    }
}

TEST(Decision, OnThePoolAsOnOneThread) {
    // The pool's workers share one table and split the first candidate's
    // search among them, and finish in any order: the same move and value as
    // the candidates one after another on one thread, at depths deep enough
    // to split, on squares and hexagons, several times over for the timing.
    engine::ThreadPool pool(3);
    for (const char* map : {"Default/01_Classic", "Default/06_Honeycomb"}) {
        for (const int plies : {11, 23}) {
            const State state = bacteria_ai::RandomPlay(testing::ShippedStart(map), plies, 5);
            for (const int depth : {3, 4, 5, 6}) {
                const Brain brain(depth, Brain::Options{.forceSearch = true});
                const Decision alone = brain.Decide(state, 7);
                for (int run = 0; run < 3; ++run) {
                    const Decision pooled = brain.Decide(state, 7, pool);
                    EXPECT_EQ(pooled.move, alone.move) << map << " ply " << plies << " depth " << depth;
                    EXPECT_EQ(pooled.value, alone.value) << map << " ply " << plies << " depth " << depth;
                }
            }
        }
    }
}

// A stand-in for the engine's main-thread queue.
class MainQueue {
public:
    Brain::PostToMain Poster() {
        return [this](std::function<void()> task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ready_.notify_all();
        };
    }
    // Runs one posted task, waiting for it up to a minute.
    bool RunOne() {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, std::chrono::minutes(1), [this] { return !tasks_.empty(); })) return false;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

TEST(DecideAsync, AnswersThroughTheMainQueueWithTheSequentialAnswer) {
    MainQueue main;  // outlives the pool, whose workers post to it
    engine::ThreadPool pool(2);
    const State state = bacteria_ai::RandomPlay(testing::ShippedStart("Default/06_Honeycomb"), 13, 2);
    const Brain brain(3, Brain::Options{.forceSearch = true, .exactValues = true});
    std::optional<Decision> answer;
    const std::thread::id mainThread = std::this_thread::get_id();
    brain.DecideAsync(state, 9, pool, main.Poster(), [&](Decision d) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        answer = std::move(d);
    });
    EXPECT_FALSE(answer) << "the answer may only arrive through the queue";
    ASSERT_TRUE(main.RunOne());
    ASSERT_TRUE(answer);
    const Decision sequential = brain.Decide(state, 9);
    EXPECT_EQ(answer->move, sequential.move);
    EXPECT_EQ(answer->values, sequential.values);
    EXPECT_EQ(answer->nodes, sequential.nodes);
}

TEST(Cancellation, ACancelledDecisionSearchesNothingAndMakesNoMove) {
    CancellationToken cancel;
    cancel.Cancel();
    const State state = bacteria_ai::RandomPlay(testing::ShippedStart("Default/08_Grand"), 15, 1);
    const Decision d = Brain(3, Brain::Options{.forceSearch = true}).Decide(state, 1, cancel);
    EXPECT_TRUE(d.cancelled);
    EXPECT_FALSE(d.move);
    EXPECT_EQ(d.nodes, 0u);
}

TEST(Cancellation, StopsASearchInFlightAndStillAnswersOnce) {
    MainQueue main;  // outlives the pool, whose workers post to it
    engine::ThreadPool pool(2);
    // Far too deep to finish: only the cancellation can end it.
    const State state = bacteria_ai::RandomPlay(testing::ShippedStart("Default/08_Grand"), 15, 1);
    CancellationToken cancel;
    int answers = 0;
    std::optional<Decision> answer;
    Brain(12, Brain::Options{.forceSearch = true}).DecideAsync(state, 1, pool, main.Poster(), [&](Decision d) {
        ++answers;
        answer = std::move(d);
    }, cancel);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cancel.Cancel();
    ASSERT_TRUE(main.RunOne()) << "the search did not stop";
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->cancelled);
    EXPECT_FALSE(answer->move);
    EXPECT_TRUE(answer->values.empty());
    EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace Tessil::Modules::AI
