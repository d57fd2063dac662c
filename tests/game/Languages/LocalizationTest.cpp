/*
 * Checks how translated names, and a hat's position, are read from JSON. Parse takes raw text and
 * returns nothing when it is unusable, while FromJson takes JSON that is already parsed. The
 * record is then read without failing: an unknown code gives the English text, and a malformed
 * position gives zero.
 */
#include "CloudScript/Localization.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CloudScript/HatLocalization.h"

namespace Tessil::CloudScript {
namespace {

TEST(Localization, EachKnownCodeGivesItsOwnFieldEvenWhenEmpty) {
    // No two texts are alike, "Corona!" for ita included, so fields read into each other's place
    // would show.
    const auto record = Localization::Parse(R"({"eng": "Crown", "deu": "Krone", "dut": "Kroon", "chn": "王冠",
        "esp": "Corona", "fra": "Couronne", "ita": "Corona!", "jpn": "おうかん", "rus": ""})");
    ASSERT_TRUE(record);
    // A known code keeps its empty text, as rus does. The last three are unknown, "RUS" because
    // codes are case-sensitive, and get the English one.
    const std::pair<const char*, const char*> cases[] = {
        {"eng", "Crown"}, {"rus", ""},         {"deu", "Krone"},   {"dut", "Kroon"}, {"chn", "王冠"},
        {"esp", "Corona"}, {"fra", "Couronne"}, {"ita", "Corona!"}, {"jpn", "おうかん"},
        {"pt", "Crown"},  {"", "Crown"},       {"RUS", "Crown"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(record->GetLocalization(code), text) << code;
}

TEST(Localization, AbsentOrNonTextMembersStayEmpty) {
    const Localization record = Localization::FromJson(nlohmann::json::parse(R"({"eng": "Cap", "ita": 3})"));
    EXPECT_EQ(record.GetLocalization("rus"), "");  // no English in place of a missing translation
    EXPECT_EQ(record.GetLocalization("ita"), "");
    EXPECT_EQ(Localization::FromJson(nlohmann::json::array()).GetLocalization("eng"), "");
    EXPECT_FALSE(Localization::Parse("not json"));
    // Valid JSON, but not an object. Parse refuses that, while FromJson above turns an array into
    // an empty record.
    EXPECT_FALSE(Localization::Parse("\"eng\""));
    // Custom data comes from the catalog: a pile of brackets is refused, not walked recursively.
    const std::string deep = R"({"eng": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(Localization::Parse(deep));
    EXPECT_FALSE(HatLocalization::Parse(deep));
}

TEST(HatLocalization, PosReadsTwoNumbersOrFallsBackToZero) {
    // The comma only separates, so "0,5," is 0 and 5, not 0.5. Parts after the second are ignored,
    // and one unreadable part zeroes both numbers: "x,1" gives 0 and 0, not 0 and 1.
    const std::pair<const char*, engine::Vec2> cases[] = {
        {"0.5,-1", {0.5f, -1}}, {" 2 , 3 ", {2, 3}}, {"1,2,9", {1, 2}},
        {"", {0, 0}},          {"1", {0, 0}},       {"x,1", {0, 0}}, {"0,5,", {0, 5}},
    };
    for (const auto& [pos, expected] : cases) {
        auto hat = HatLocalization::Parse(std::string(R"({"eng": "Top hat", "pos": ")") + pos + "\"}");
        ASSERT_TRUE(hat) << pos;
        const engine::Vec2 p = hat->Pos();
        EXPECT_FLOAT_EQ(p.x, expected.x) << pos;
        EXPECT_FLOAT_EQ(p.y, expected.y) << pos;
        EXPECT_EQ(hat->GetLocalization("eng"), "Top hat");
    }
}

TEST(HatLocalization, PosIsParsedOnce) {
    HatLocalization hat = HatLocalization::FromJson(nlohmann::json::parse(R"({"pos": "1,2"})"));
    hat.Pos();
    // The first Pos call has kept 1 and 2, so a text assigned afterwards has no effect.
    hat.pos = "7,7";
    EXPECT_FLOAT_EQ(hat.Pos().x, 1);
}

}  // namespace
}  // namespace Tessil::CloudScript
