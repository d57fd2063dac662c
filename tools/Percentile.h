#pragma once
// The load tools' and benchmarks' percentile: the value below which `fraction` of the samples lie
// (nearest rank); 0 for no samples.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace bacteria_tools {

inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

}  // namespace bacteria_tools
