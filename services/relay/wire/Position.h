#pragma once
// The board position as a custom value: code 254, always 8 bytes, X then Y,
// each a 32-bit signed integer, most significant byte first. (3, 4) is
// 00 00 00 03 00 00 00 04; (-1, 2) is FF FF FF FF 00 00 00 02.
#include <array>
#include <cstdint>
#include <optional>

#include "services/relay/wire/Value.h"

namespace services::relay::wire {

inline constexpr std::uint8_t kPositionCode = 254;
inline constexpr std::size_t kPositionBytes = 8;

struct WirePosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const WirePosition&, const WirePosition&) = default;
};

// Writes the 8 bytes into out; returns the length written (always 8).
std::size_t WritePosition(WirePosition position, std::uint8_t* out);
// Reads the first 8 bytes of in, whatever length was announced; nullopt when fewer arrived.
std::optional<WirePosition> ReadPosition(const std::uint8_t* in, std::size_t length);

Value PositionValue(WirePosition position);
// The position a custom value of code 254 holds; nullopt for any other value.
std::optional<WirePosition> PositionOf(const Value& value);

}  // namespace services::relay::wire
