#pragma once
// The rules of a display name on the client, kept the same as the back-end's
// (UpdateDisplayName): 1 to 16 characters, each an ASCII letter or digit, a
// space, "-", "|", "(" or ")", and no space at either end. A name the client
// sends always passes them, so a refusal means the server changed its mind,
// not that the client let something through it should not have.
//
// Also here: what the settings' name field lets the player type, and the
// default name a new account gets (a stem of the shipped list and four digits).
#include <string>
#include <string_view>
#include <vector>

namespace Tessil::Utils {
class Random;
}

namespace Tessil::Modules::Social {

inline constexpr size_t kMaxDisplayNameLength = 16;

// One of the characters a display name may hold.
bool IsDisplayNameCharacter(char32_t c);
// The whole name obeys the rules above.
bool IsValidDisplayName(std::string_view name);

// What a rename sends for the requested text: trimmed, then its longest admissible prefix of at
// most 16 characters, trimmed again (a cut can end on a space, which the server refuses). Empty
// when the text does not start with an admissible character.
std::string AdmissibleName(std::string_view requested);

// What the settings' name field keeps of a typed character: ASCII letters and digits, "-" and a
// space. Letters of other scripts are dropped as they are typed, since no display name holds them.
bool IsTypedNameCharacter(char32_t c);

// The stems of the name-stem text, one a line (split at every line feed, nothing trimmed).
std::vector<std::string> SplitNameStems(std::string_view text);
// A random stem followed by a random number from 1000 to 9998. Empty without stems.
std::string GenerateDefaultName(const std::vector<std::string>& stems, Utils::Random& random);

}  // namespace Tessil::Modules::Social
