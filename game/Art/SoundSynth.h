#pragma once
// The game's sound effects, synthesised: short, soft, and in tune with each
// other. Mono, 16-bit, at kSampleRate.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Tessil::Art {

constexpr int kSampleRate = 22050;

// The names this synthesiser knows, in a fixed order.
const std::vector<std::string_view>& SynthesizedSoundNames();
// Samples of a named sound; none for a name it does not know.
std::optional<std::vector<int16_t>> SynthesizeSound(std::string_view name);

}  // namespace Tessil::Art
