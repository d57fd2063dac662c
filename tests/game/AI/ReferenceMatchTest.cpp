// The game's search against the plain reference search, over positions of real
// play on every shipped map: the same move lists, the same states after each
// move, the same candidate order and values, the same answers.
#include <gtest/gtest.h>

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
// the suite quick under the sanitizers (420 and 141 positions).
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

TEST_P(ReferenceMatch, OnPositionsOfRandomPlay) {
    const State start = testing::ShippedStart(GetParam());
    uint64_t mapSeed = 1469598103934665603ULL;  // FNV-1a of the map's name: fixed, and different per map
    for (char c : GetParam()) mapSeed = (mapSeed ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    for (int i = 0; i < kPositionsPerMap; ++i) {
        const State fast = PositionOfPlay(start, i, mapSeed + static_cast<uint64_t>(i));
        const reference::State slow(fast.ToGrid(), fast.IsHexType());
        SCOPED_TRACE("position " + std::to_string(i));

        for (int side : {1, 2}) ASSERT_EQ(Texts(fast.GetMoves(side)), Texts(slow.GetMoves(side))) << "side " << side;
        for (const Move& m : fast.GetMoves(kAi))
            ASSERT_EQ(fast.ApplyMove(m).ToGrid(), slow.ApplyMove(m).GetGrid()) << m.ToString();
        ASSERT_EQ(fast.IsEnemyNear(kAi, kHuman), slow.IsEnemyNear(kAi, kHuman));

        const size_t longest = std::max(fast.GetMoves(kHuman).size(), fast.GetMoves(kAi).size());
        const int deepest = longest <= kDepth3MaxMoves ? 3 : longest <= kDepth2MaxMoves ? 2 : 1;
        for (int depth = 1; depth <= deepest; ++depth) {
            SCOPED_TRACE("depth " + std::to_string(depth));
            const uint64_t seed = static_cast<uint64_t>(i * 7 + depth);
            const reference::Decision expected = reference::Decide(slow, depth, seed, true);
            const Decision searched = Brain(depth, Brain::Options{.forceSearch = true}).Decide(fast, seed, Pool());
            ASSERT_EQ(Texts(searched.candidates), Texts(expected.candidates));
            ASSERT_EQ(searched.values, expected.values);
            ASSERT_EQ(searched.move, expected.move);

            const Decision played = Brain(depth).Decide(fast, seed, Pool());
            ASSERT_EQ(played.move, expected.quick ? expected.quick : expected.move);
            ASSERT_EQ(played.searched, !expected.quick && expected.move);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ReferenceMatch, ::testing::ValuesIn(testing::ShippedMapNames()),
                         [](const auto& info) {
                             std::string name = info.param.substr(info.param.find('/') + 1);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace Tessil::Modules::AI
