// Fields of the back-end's answers read without trusting their shape: what
// is of the wrong type or out of range reads as the default, never throws.
#include <gtest/gtest.h>

#include "CloudScript/AnswerFields.h"

namespace Tessil::CloudScript {
namespace {

TEST(AnswerFields, WholeNumbersOfTheWrongShapeReadAsTheDefault) {
    const struct {
        const char* json;
        int expected;
    } cases[] = {
        {R"({"n": 12})", 12},
        {R"({"n": -3})", -3},
        {R"({"n": 2147483647})", 2147483647},
        {R"({"n": 2147483648})", -1},             // past a 32-bit int
        {R"({"n": 18446744073709551615})", -1},  // the largest unsigned 64-bit number
        {R"({"n": -2147483649})", -1},
        {R"({"n": 1.5})", -1},
        {R"({"n": "12"})", -1},
        {R"({"n": null})", -1},
        {R"({"m": 12})", -1},
        {R"([12])", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(IntOf(nlohmann::json::parse(c.json), "n", -1), c.expected);
    }
    EXPECT_EQ(IntOf(nlohmann::json::parse(R"({"n": -5})"), "n", 7, 0), 7) << "below the given minimum";
    EXPECT_EQ(TextOf(nlohmann::json::parse(R"({"s": 5})"), "s", "x"), "x");
}

TEST(AnswerFields, StatisticsKeepOnlyWellFormedRecordsInOrder) {
    const auto stats = StatisticsOf(nlohmann::json::parse(R"([
        {"StatisticName": "rank", "Value": 14},
        {"StatisticName": "wins"},
        {"StatisticName": 3, "Value": 1},
        {"StatisticName": "loses", "Value": 1e30},
        {"StatisticName": "loses", "Value": 18446744073709551615},
        "rank",
        {"StatisticName": "pos", "Value": 0}
    ])"));
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].StatisticName, "rank");
    EXPECT_EQ(stats[0].Value, 14);
    EXPECT_EQ(stats[1].StatisticName, "pos");
    EXPECT_TRUE(StatisticsOf(nlohmann::json::parse(R"({"rank": 1})")).empty());
}

}  // namespace
}  // namespace Tessil::CloudScript
