/*
 * Checks how StoredValue turns a name and an optional default into entries in the preferences, and
 * reads them back as int, bool, enum, string or float. The value object holds the name and
 * default, while each read or write here is handed the Prefs to use, so a test can change an entry
 * directly and watch the next reading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/Core/Engine.h"
#include "engine/Storage/Prefs.h"
#include "game/Match/GameFixture.h"
#include "Modules/Match/Match.h"
#include "Utils/StoredValue.h"

namespace Tessil::Testing {
namespace {

using Utils::StoredValue;

class StoredValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = engine::Engine::CreateManual();
        prefs = &engine->AddService<engine::Prefs>(dir.path() / "prefs.json");
    }
    // Declared before engine, so it is destroyed after the engine whose preferences file lies in
    // it.
    TempDir dir;
    std::unique_ptr<engine::Engine> engine;
    engine::Prefs* prefs = nullptr;
};

TEST_F(StoredValueTest, BoolAndEnumHaveKeysOfTheirOwn) {
    const StoredValue v("IsMatchLeft", false);
    v.Set(*prefs, true);
    EXPECT_TRUE(v.AsBool(*prefs));
    // A bool is kept as an int under the name plus "_b", an enum as its member name under "_e".
    EXPECT_EQ(prefs->GetInt("IsMatchLeft_b"), 1);
    EXPECT_FALSE(prefs->HasKey("IsMatchLeft"));
    EXPECT_EQ(v.AsInt(*prefs), 0) << "the int reading uses the bare name";

    const StoredValue kind("Kind", Match::Types::AI);
    EXPECT_EQ(kind.AsEnum<Match::Types>(*prefs), Match::Types::AI);
    kind.Set(*prefs, Match::Types::Tutorial);
    EXPECT_EQ(prefs->GetString("Kind_e"), "Tutorial");
    prefs->SetString("Kind_e", "tutorial");
    // The default AI does not step in here: a stored name that matches no member reads as no
    // value.
    EXPECT_EQ(kind.AsEnum<Match::Types>(*prefs), std::nullopt) << "names match exactly, letter case included";
}

// Launches and tutorial plays are counted this way: a counter at the top must not wrap to a
// negative count, which would read as "never".
TEST_F(StoredValueTest, IncrementCountsUpAndStopsAtTheLargestInt) {
    const StoredValue launches("GameLaunches", 0);
    EXPECT_EQ(launches.Increment(*prefs), 1);
    EXPECT_EQ(launches.Increment(*prefs), 2);
    // From max - 1 the step reaches max; from max it stays there, as adding one would overflow a
    // signed int.
    for (const int stored : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        launches.Set(*prefs, stored);
        EXPECT_EQ(launches.Increment(*prefs), std::numeric_limits<int>::max());
        EXPECT_EQ(launches.AsInt(*prefs), std::numeric_limits<int>::max());
    }
}

TEST_F(StoredValueTest, BoolReadsTrueOnlyAboveZero) {
    const StoredValue v("Flag");
    for (auto [stored, expected] : {std::pair{5, true}, {1, true}, {0, false}, {-1, false}}) {
        // Written past Set, which makes values other than 0 and 1 possible.
        prefs->SetInt("Flag_b", stored);
        EXPECT_EQ(v.AsBool(*prefs), expected) << stored;
    }
}

TEST_F(StoredValueTest, DefaultsApplyOnlyToTheirOwnKind) {
    const StoredValue launches("GameLaunches", 0);
    EXPECT_EQ(launches.AsInt(*prefs), 0);
    launches.Set(*prefs, launches.AsInt(*prefs) + 1);
    EXPECT_EQ(launches.AsInt(*prefs), 1);
    const StoredValue name("Name");
    EXPECT_EQ(name.AsString(*prefs), std::nullopt);
    // The default belongs to the StoredValue object, not to the preferences: under the same unset
    // key, the object above still reads as nothing.
    EXPECT_EQ(StoredValue("Name", "guest").AsString(*prefs), "guest");
    EXPECT_FLOAT_EQ(StoredValue("Volume", 0.8f).AsFloat(*prefs), 0.8f);
    EXPECT_EQ(StoredValue("Volume", 0.8f).AsInt(*prefs), 0);
}

}  // namespace
}  // namespace Tessil::Testing
