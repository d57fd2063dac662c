// The version comparison behind "min_version": numbers, not text, and missing parts are zeros.
#include "Utils/Version.h"

#include <gtest/gtest.h>

namespace Tessil::Utils {
namespace {

TEST(VersionTest, ComparesPartByPartAsNumbers) {
    const struct {
        const char* version;
        const char* minimum;
        // Tells whether version is lower than minimum, or is empty when either text is not two to
        // four plain numbers joined by dots. "1.9" is below "1.10" because 9 is less than 10,
        // though as text it would sort after it. "1.0.0" equals "1.0", so it is not below.
        std::optional<bool> below;
    } cases[] = {
        {"1.0.0", "1.0", false},
        {"1.0", "1.0.0.0", false},
        {"1.9", "1.10", true},
        {"1.10", "1.9", false},
        {"1.2.3", "1.2.4", true},
        {"2.0", "1.99.99.99", false},
        {"0.9.9", "1.0", true},
        {"1.0.0", "1.0.0.1", true},
        {"01.2", "1.2", false},
        {"1", "1.0", std::nullopt},
        {"1.0", "1.0.0.0.0", std::nullopt},
        {"1.0", "1..0", std::nullopt},
        {"1.0", "1.0.", std::nullopt},
        {"1.0", "v1.0", std::nullopt},
        {"1.0", "1.-1", std::nullopt},
        {"1.0", "1.0 ", std::nullopt},
        {"1.0", "", std::nullopt},
        {"1.0", "99999999999.0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IsVersionBelow(c.version, c.minimum), c.below) << c.version << " < " << c.minimum;
}

}  // namespace
}  // namespace Tessil::Utils
