#pragma once
// Reading the back-end's answers without trusting their shape: a field of
// the wrong type or out of range reads as its default instead of throwing
// out of a callback, and a list of statistics keeps only well-formed
// records. The server is ours, but what arrives is outside input all the
// same.
#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CloudScript/StatisticValue.h"

namespace Tessil::CloudScript {

// object[key] when it is a whole number within [min, max], else fallback.
int IntOf(const nlohmann::json& object, const char* key, int fallback = 0, int min = INT_MIN, int max = INT_MAX);
// object[key] when it is text, else fallback.
std::string TextOf(const nlohmann::json& object, const char* key, const std::string& fallback = "");
// The records {"StatisticName": text, "Value": 32-bit whole number} of list, in order; anything
// else in it is left out. Not a list: none.
std::vector<StatisticValue> StatisticsOf(const nlohmann::json& list);

}  // namespace Tessil::CloudScript
