// The random generator and the lazy shuffle that breaks the AI's ties.
#include <gtest/gtest.h>

#include <algorithm>

#include "Utils/Random.h"
#include "Utils/Shuffle.h"

namespace Tessil::Utils {
namespace {

// Both generators start from one seed and are drawn from in step, so their values must match
// throughout. Bound 1 leaves 0 as the sole possible value.
TEST(Random, StaysInRangeAndRepeatsForASeed) {
    Random a(42), b(42);
    for (int bound : {1, 2, 3, 7, 100, 1 << 30}) {
        for (int i = 0; i < 200; ++i) {
            const int value = a.Next(bound);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, bound);
            ASSERT_EQ(value, b.Next(bound));
        }
    }
    // A bound of zero or less has no valid range, and the answer is 0.
    EXPECT_EQ(a.Next(0), 0);
    EXPECT_EQ(a.Next(-5), 0);
}

TEST(Shuffle, EmptySourceYieldsNothingAndDrawsNothing) {
    Random random(7), untouched(7);
    const std::vector<int> empty;
    Shuffle<int> sequence(empty, random);
    EXPECT_FALSE(sequence.Next());
    // The second generator was never used, so equal bits here mean that the shuffle did not
    // advance the first.
    EXPECT_EQ(random.NextBits(), untouched.NextBits());
}

TEST(Shuffle, EachElementCostsOneDrawFromTheShrinkingRange) {
    const std::vector<int> source = {10, 11, 12, 13, 14};
    Random random(3), replay(3);
    Shuffle<int> sequence(source, random);
    // By hand: draw j from 0..i, yield slot j, move slot i into slot j.
    std::vector<int> slots = source;
    for (int i = 4; i >= 0; --i) {
        // If j were 1 in the first round, 11 would be yielded and 14 moved into its slot, leaving
        // 10, 14, 12, 13 for the next draw from 0..3.
        const int j = replay.Next(i + 1);
        EXPECT_EQ(sequence.Next(), slots[static_cast<size_t>(j)]);
        slots[static_cast<size_t>(j)] = slots[static_cast<size_t>(i)];
        // The comparison takes bits from both generators, so they remain in step for the next
        // round.
        EXPECT_EQ(random.NextBits(), replay.NextBits()) << "one draw per element";
    }
    EXPECT_FALSE(sequence.Next());
}

TEST(Shuffle, YieldsEveryElementOnce) {
    std::vector<int> source(50);
    for (int i = 0; i < 50; ++i) source[static_cast<size_t>(i)] = i;
    Random random(11);
    std::vector<int> shuffled = ShuffleAll(source, random);
    // The fixed seed makes the order repeatable, so this cannot fail by chance from run to run.
    EXPECT_NE(shuffled, source);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, source);
}

}  // namespace
}  // namespace Tessil::Utils
