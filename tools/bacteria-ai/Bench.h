#pragma once
// Speed figures of the computer opponent: perft(6) of the 7x7 corner opening,
// the decision at depths 1 to 6 on fixed mid-game positions on one core and on
// a pool of worker threads, and the game's search against the reference one.
//
// One core means the calling thread only; pin the process with taskset to as
// many otherwise idle cores as the pool has threads, so both columns are fair.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "rules/AI/State.h"

namespace bacteria_ai {

struct BenchOptions {
    std::string assetsDir = BACTERIA_ASSETS_DIR;
    int runs = 15;  // decisions timed per row; the reference takes a fifth (1 to 3)
    bool withReference = true;
    int threads = 4;     // the pool of the many-core column
    double budgetMs = 3000;  // a row stops after this much time once it has one run
};


// The boards timed and, per board, its positions: the start and a mid-game
// position reached by fixed-seed random play with Red to move.
struct BenchPosition {
    std::string map;
    std::string label;
    Tessil::Modules::AI::State state;
};
std::vector<BenchPosition> LoadBenchPositions(const std::string& assetsDir, std::string& error);

// The positions the per-depth decision times are taken on: mid-game positions
// of fixed-seed random play, Red to move, on a square, a hexagon and the
// largest shipped board.
std::vector<BenchPosition> LoadSpeedPositions(const std::string& assetsDir, std::string& error);

inline constexpr uint64_t kBenchSeed = 20240601;

// False, with error set, when a map cannot be read.
bool RunBench(const BenchOptions& options, std::ostream& out, std::string& error);

}  // namespace bacteria_ai
