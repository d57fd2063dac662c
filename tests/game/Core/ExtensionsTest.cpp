/*
 * Checks the time, colour, text and interpolation helpers of Extensions. The parsing tests call
 * the helper directly and treat an empty result as refused input. The interpolation test needs an
 * engine stepped by hand, because its routine lives on a component and reports its values through
 * a callback as frames run.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/Core/Engine.h"
#include "Extensions.h"

namespace Tessil::Testing::extensions_test {
namespace {

TEST(ExtensionsTest, CountDownText) {
    // Zero and below give the caller's text. Fractions of a second are cut, and whole days drop
    // out: 90000 seconds are 25 hours and read as 01:00:00.
    const std::pair<double, const char*> cases[] = {
        {0, "open"}, {-3, "open"}, {59.4, "00:59"}, {125, "02:05"}, {3725, "01:02:05"}, {90000, "01:00:00"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(Extensions::HourlyBonusTimeLeft(seconds, "open"), text) << seconds;
}

TEST(ExtensionsTest, HexColours) {
    const auto c = Extensions::HexToColor("FF8000");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 1);
    EXPECT_FLOAT_EQ(c->g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c->b, 0);
    EXPECT_FLOAT_EQ(c->a, 1);
    for (const char* bad : {"", "FF80", "#FF8000", "GG0000", "FF80001"}) EXPECT_FALSE(Extensions::HexToColor(bad)) << bad;
}

// A clock counting nanoseconds in 64 bits ends near 9.22e9 seconds, so 9.3e9 lies just past it.
TEST(ExtensionsTest, UnixTimesAndCapitals) {
    EXPECT_EQ(Extensions::FromUnixTime("0"), std::chrono::system_clock::time_point{});
    const auto t = Extensions::FromUnixTime("1.5");
    ASSERT_TRUE(t);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(t->time_since_epoch()).count(), 1500);
    EXPECT_FALSE(Extensions::FromUnixTime("soon"));
    // Times from outside (a chat server's history) beyond the clock's range are refused, not overflowed.
    for (const char* far : {"1e300", "-1e300", "9.3e9"}) EXPECT_FALSE(Extensions::FromUnixTime(far)) << far;
    EXPECT_EQ(Extensions::Capitalize("hELLO"), "Hello");
    EXPECT_EQ(Extensions::Capitalize("\xd0\xbf\xd0\xa0\xd0\x98"), "\xd0\x9f\xd1\x80\xd0\xb8");  // пРИ -> При
}

struct Host : engine::Component {};

TEST(ExtensionsTest, LerpReportsTheStartFirstAndTheEndExactlyLast) {
    auto e = engine::Engine::CreateManual();
    auto& host = e->CreateObject("host").AddComponent<Host>();
    e->RunFrames(1);
    std::vector<float> values;
    host.StartRoutine(Extensions::CR_Lerp(e->time(), 0, 10, 1, [&](float v) { values.push_back(v); }));
    e->RunFrames(90);
    ASSERT_GE(values.size(), 60u);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 10);
    std::vector<float> once;
    // With a duration of zero the end value arrives inside StartRoutine, since no frame runs
    // before the check.
    host.StartRoutine(Extensions::CR_Lerp(e->time(), 3, 7, 0, [&](float v) { once.push_back(v); }));
    EXPECT_EQ(once, (std::vector<float>{7}));
}

}  // namespace
}  // namespace Tessil::Testing::extensions_test
