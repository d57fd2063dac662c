#pragma once
// Whole numbers that the game's operators set as text in the back-end's title
// data (turn time, prices, rewards, the computer's level). An operator's typo
// must not throw out of a back-end callback, nor slip a nonsense value into
// the game: a bad value keeps the one in force and is reported once, naming
// its key, so the operators can find it.
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tessil::Utils {

// A plain decimal integer (an optional sign, then digits; blanks around it allowed) within
// [min, max]. Anything else, overflow included: none.
std::optional<int> ParseWholeNumber(std::string_view text, int min = INT_MIN, int max = INT_MAX);

// Replaces value with the number under key. An absent key changes nothing and says nothing; a bad
// one keeps value and calls error once with a message that names the key. True when value was set.
bool ReadTitleInt(const std::map<std::string, std::string>& titleData, const std::string& key, int& value,
                  const std::function<void(const std::string&)>& error, int min = INT_MIN, int max = INT_MAX);

}  // namespace Tessil::Utils
