/*
 * Packs a board position into a custom value and unpacks it again, through shifts on unsigned
 * numbers so that the bytes do not depend on the machine's own order.
 */
#include "services/relay/wire/Position.h"

namespace services::relay::wire {

namespace {

void PutInt32(std::int32_t v, std::uint8_t* out) {
    const auto u = static_cast<std::uint32_t>(v);
    out[0] = static_cast<std::uint8_t>(u >> 24);
    out[1] = static_cast<std::uint8_t>(u >> 16);
    out[2] = static_cast<std::uint8_t>(u >> 8);
    out[3] = static_cast<std::uint8_t>(u);
}

std::int32_t GetInt32(const std::uint8_t* in) {
    // Each byte is widened to 32 unsigned bits before its shift, so a high first byte never shifts
    // into a sign bit: FF FF FF FE becomes 4294967294, and the cast makes that -2.
    const std::uint32_t u = (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) |
                            std::uint32_t{in[3]};
    return static_cast<std::int32_t>(u);
}

}  // namespace

std::size_t WritePosition(WirePosition position, std::uint8_t* out) {
    PutInt32(position.x, out);
    PutInt32(position.y, out + 4);
    return kPositionBytes;
}

std::optional<WirePosition> ReadPosition(const std::uint8_t* in, std::size_t length) {
    if (length < kPositionBytes) return std::nullopt;
    return WirePosition{GetInt32(in), GetInt32(in + 4)};
}

Value PositionValue(WirePosition position) {
    std::vector<std::uint8_t> bytes(kPositionBytes);
    WritePosition(position, bytes.data());
    return Value::Custom(kPositionCode, std::move(bytes));
}

std::optional<WirePosition> PositionOf(const Value& value) {
    // Another tag or another code ends here; a blob of the right code may still be too short,
    // which ReadPosition answers with nullopt.
    if (!value.Is(Tag::Custom) || value.CustomCode() != kPositionCode) return std::nullopt;
    return ReadPosition(value.Blob().data(), value.Blob().size());
}

}  // namespace services::relay::wire
