// The game's search against the plain reference search, over positions of real
// play on every shipped map: the same move lists, the same states after each
// move, the same candidate order and values, the same answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "AiTestSupport.h"
#include "Modules/AI/Brain.h"
#include "Utils/Random.h"
#include "bacteria-ai/Playout.h"
#include "bacteria-ai/Reference.h"
#include "engine/Threading/ThreadPool.h"

namespace Tessil::Modules::AI {
namespace {

namespace reference = bacteria_ai::reference;

// 112 positions per map, 1,008 in all, from the three phases of a game: a
// third after a few plies of random play, a third in the middle, a third
// near the end. Every position is compared at depth 1. The reference's cost
// grows with the cube of the move list's length, so depths 2 and 3 are
// compared where the longer of the two sides' lists is short enough to keep
// the suite quick under the sanitizers (420 and 141 positions). A second run
// then plays on towards the end of the game until another 112 positions per
// map have been compared at all three depths, so over a thousand positions
// are checked at every depth.
constexpr int kPositionsPerMap = 112;
constexpr size_t kDepth2MaxMoves = 40;
constexpr size_t kDepth3MaxMoves = 20;

// Random play until at most maxEmpty cells are empty or the side to move is stuck.
State PlayUntil(State state, int maxEmpty, uint64_t seed) {
    Utils::Random random(seed);
    for (int side = kHuman; state.GetScore(CellValue::Empty) > maxEmpty; side = Opponent(side)) {
        const std::vector<Move> moves = state.GetMoves(side);
        if (moves.empty()) break;
        state = state.ApplyMove(moves[static_cast<size_t>(random.Next(static_cast<int>(moves.size())))]);
    }
    return state;
}

State PositionOfPlay(const State& start, int i, uint64_t seed) {
    switch (i % 3) {
        case 0: return bacteria_ai::RandomPlay(start, i / 3 % 12, seed);
        case 1: return bacteria_ai::RandomPlay(start, 12 + i / 3 % 20, seed);
        default: return PlayUntil(start, i / 3 % 12, seed);
    }
}

std::vector<std::string> Texts(const std::vector<Move>& moves) {
    std::vector<std::string> texts;
    for (const Move& m : moves) texts.push_back(m.ToString());
    return texts;
}

class ReferenceMatch : public ::testing::TestWithParam<std::string> {
protected:
    static engine::ThreadPool& Pool() {
        static engine::ThreadPool pool(2);
        return pool;
    }
};

// Compares one position at depths 1 to deepest; false when a comparison failed.
void ComparePosition(const State& fast, int deepest, uint64_t seedBase, engine::ThreadPool& pool) {
    const reference::State slow(fast.ToGrid(), fast.IsHexType());
    for (int side : {1, 2}) ASSERT_EQ(Texts(fast.GetMoves(side)), Texts(slow.GetMoves(side))) << "side " << side;
    for (const Move& m : fast.GetMoves(kAi))
        ASSERT_EQ(fast.ApplyMove(m).ToGrid(), slow.ApplyMove(m).GetGrid()) << m.ToString();
    ASSERT_EQ(fast.IsEnemyNear(kAi, kHuman), slow.IsEnemyNear(kAi, kHuman));
    for (int depth = 1; depth <= deepest; ++depth) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        const uint64_t seed = seedBase * 7 + static_cast<uint64_t>(depth);
        const reference::Decision expected = reference::Decide(slow, depth, seed, true);
        const Decision searched =
            Brain(depth, Brain::Options{.forceSearch = true, .exactValues = true}).Decide(fast, seed, pool);
        ASSERT_EQ(Texts(searched.candidates), Texts(expected.candidates));
        ASSERT_EQ(searched.values, expected.values);
        ASSERT_EQ(searched.move, expected.move);
        // With the root's bound: the same answer and value, every other value at most the answer's.
        const Decision bounded = Brain(depth, Brain::Options{.forceSearch = true}).Decide(fast, seed, pool);
        ASSERT_EQ(bounded.move, expected.move);
        if (expected.move) {
            ASSERT_EQ(bounded.value, searched.value);
            for (size_t i = 0; i < bounded.values.size(); ++i)
                ASSERT_LE(bounded.values[i], std::max(bounded.value, expected.values[i])) << "candidate " << i;
        }

        const Decision played = Brain(depth).Decide(fast, seed, pool);
        ASSERT_EQ(played.move, expected.quick ? expected.quick : expected.move);
        ASSERT_EQ(played.searched, !expected.quick && expected.move);
    }
}

size_t LongestMoveList(const State& s) { return std::max(s.GetMoves(kHuman).size(), s.GetMoves(kAi).size()); }

uint64_t MapSeed(const std::string& name) {
    uint64_t seed = 1469598103934665603ULL;  // FNV-1a of the map's name: fixed, and different per map
    for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return seed;
}

TEST_P(ReferenceMatch, OnPositionsOfRandomPlay) {
    const State start = testing::ShippedStart(GetParam());
    const uint64_t mapSeed = MapSeed(GetParam());
    for (int i = 0; i < kPositionsPerMap; ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        const State fast = PositionOfPlay(start, i, mapSeed + static_cast<uint64_t>(i));
        const size_t longest = LongestMoveList(fast);
        const int deepest = longest <= kDepth3MaxMoves ? 3 : longest <= kDepth2MaxMoves ? 2 : 1;
        ComparePosition(fast, deepest, static_cast<uint64_t>(i), Pool());
        if (HasFatalFailure()) return;
    }
}

TEST_P(ReferenceMatch, AtEveryDepthTowardsTheEnd) {
    const State start = testing::ShippedStart(GetParam());
    const uint64_t mapSeed = MapSeed(GetParam()) ^ 0x5bd1e995ULL;
    int compared = 0;
    for (int i = 0; compared < kPositionsPerMap && i < 20 * kPositionsPerMap; ++i) {
        const State fast = PlayUntil(start, i % 16, mapSeed + static_cast<uint64_t>(i));
        if (LongestMoveList(fast) > kDepth3MaxMoves) continue;
        SCOPED_TRACE("position " + std::to_string(i));
        ComparePosition(fast, 3, static_cast<uint64_t>(i), Pool());
        if (HasFatalFailure()) return;
        ++compared;
    }
    EXPECT_EQ(compared, kPositionsPerMap) << "too few positions near the end of the game";
}

// The answer and its value down to depth 4, where the reference is slowest:
// positions early in the game (few pieces) and near its end (few empty
// cells), where the move lists are short enough for the reference at depth 4.
// The search as played (quick rules, the pool) and forced on one thread.
constexpr int kDeepPositionsPerMap = 64;
constexpr size_t kDepth4MaxMoves = 18;

TEST_P(ReferenceMatch, AnswerAndItsValueDownToDepthFour) {
    const State start = testing::ShippedStart(GetParam());
    const uint64_t mapSeed = MapSeed(GetParam()) ^ 0x9e3779b97f4a7c15ULL;
    int compared = 0;
    for (int i = 0; compared < kDeepPositionsPerMap && i < 40 * kDeepPositionsPerMap; ++i) {
        const uint64_t seed = mapSeed + static_cast<uint64_t>(i);
        const State fast = i % 2 ? bacteria_ai::RandomPlay(start, 1 + 2 * (i / 2 % 4), seed) : PlayUntil(start, i / 2 % 10, seed);
        if (LongestMoveList(fast) > kDepth4MaxMoves) continue;
        SCOPED_TRACE("position " + std::to_string(i));
        const reference::State slow(fast.ToGrid(), fast.IsHexType());
        for (int depth = 1; depth <= 4; ++depth) {
            SCOPED_TRACE("depth " + std::to_string(depth));
            const reference::Decision expected = reference::Decide(slow, depth, seed, true);
            const Decision alone = Brain(depth, Brain::Options{.forceSearch = true}).Decide(fast, seed);
            const Decision pooled = Brain(depth, Brain::Options{.forceSearch = true}).Decide(fast, seed, Pool());
            for (const Decision* searched : {&alone, &pooled}) {
                ASSERT_EQ(searched->move, expected.move);
                if (!expected.move) continue;
                const size_t chosen = static_cast<size_t>(
                    std::find(expected.candidates.begin(), expected.candidates.end(), *expected.move) -
                    expected.candidates.begin());
                ASSERT_EQ(searched->value, expected.values.at(chosen));
            }
            const Decision played = Brain(depth).Decide(fast, seed, Pool());
            ASSERT_EQ(played.move, expected.quick ? expected.quick : expected.move);
        }
        ++compared;
    }
    EXPECT_EQ(compared, kDeepPositionsPerMap) << "too few positions with short move lists";
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ReferenceMatch, ::testing::ValuesIn(testing::ShippedMapNames()),
                         [](const auto& test) {
                             std::string name = test.param.substr(test.param.find('/') + 1);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace Tessil::Modules::AI
