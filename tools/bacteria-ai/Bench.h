#pragma once
// Decision timings: the game's search on the thread pool against the
// reference search, on the classic 7x7 board and on the largest shipped board.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "Modules/AI/State.h"

namespace bacteria_ai {

struct BenchOptions {
    std::string assetsDir = BACTERIA_ASSETS_DIR;
    int runs = 15;  // decisions timed per row; the reference takes a fifth (1 to 3)
    bool withReference = true;
};

// The boards timed and, per board, its positions: the start and a mid-game
// position reached by fixed-seed random play with Red to move.
struct BenchPosition {
    std::string map;
    std::string label;
    Tessil::Modules::AI::State state;
};
std::vector<BenchPosition> LoadBenchPositions(const std::string& assetsDir, std::string& error);

inline constexpr uint64_t kBenchSeed = 20240601;

// False, with error set, when a map cannot be read.
bool RunBench(const BenchOptions& options, std::ostream& out, std::string& error);

}  // namespace bacteria_ai
