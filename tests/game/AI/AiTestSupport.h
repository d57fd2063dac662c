/*
 * Builds rules states for tests along two routes: rows of text become a Grid and then a State,
 * while a shipped map's name is read from the assets directory, parsed and turned into its
 * starting State. Errors on either route are reported as test failures with the parser's or the
 * rules' own text.
 */
#pragma once
// Boards for the AI tests, written as rows of map characters.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/AI/State.h"
#include "rules/Maps/Map.h"

namespace Tessil::Modules::AI::testing {

// "1" Blue, "2" Red, "x" brick, "s" hole, anything else empty; rows of equal length.
inline Grid GridOf(const std::vector<std::string>& rows) {
    // The first row sets the width. An empty list or a shorter later row throws from at(), while
    // extra characters in a longer row are ignored.
    Grid grid(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const char c = rows[static_cast<size_t>(y)].at(static_cast<size_t>(x));
            grid.At(x, y) = c == '1' ? 1 : c == '2' ? 2 : c == 'x' ? -1 : c == 's' ? -2 : 0;
        }
    }
    return grid;
}

inline State StateOf(const std::vector<std::string>& rows, bool hex = false) {
    std::string error;
    std::optional<State> state = State::FromGrid(GridOf(rows), hex, &error);
    EXPECT_TRUE(state) << error;
    return *state;
}

// Each name is also the path below Maps, without its extension, that LoadShippedMap opens.
inline const std::vector<std::string>& ShippedMapNames() {
    static const std::vector<std::string> names = {"Default/01_Classic", "Default/02_Cross",   "Default/03_Holes",
                                                   "Default/04_Diamond", "Default/05_Arena",   "Default/06_Honeycomb",
                                                   "Default/07_Islands", "Default/08_Grand",   "Tutorial"};
    return names;
}

inline Maps::Map LoadShippedMap(const std::string& name) {
    std::ifstream file(std::string(BACTERIA_ASSETS_DIR) + "/Maps/" + name + ".txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    Maps::MapParseResult parsed = Maps::ParseMapAsset(name, text.str());
    EXPECT_TRUE(parsed.map) << name << ": " << parsed.error;
    // A map that fails to parse has already failed the test above; the caller then gets a default
    // Map.
    return parsed.map.value_or(Maps::Map());
}

inline State ShippedStart(const std::string& name) {
    std::string error;
    std::optional<State> state = State::FromMap(LoadShippedMap(name), &error);
    EXPECT_TRUE(state) << name << ": " << error;
    return *state;
}

// The call's parentheses let a braced list with commas pass through a test macro as one argument.
inline std::vector<Position> Positions(std::initializer_list<Position> list) { return list; }

}  // namespace Tessil::Modules::AI::testing
