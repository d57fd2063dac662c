#pragma once
// The bacteria-ai command line: perft, bestmove, bench. Run is the whole tool
// with its streams passed in, so that tests can drive it.
#include <iosfwd>
#include <string>
#include <vector>

namespace bacteria_ai {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;  // a bad flag, value or file

// args without the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string Usage();

}  // namespace bacteria_ai
