#pragma once
// Encoding and bounded decoding of values and frames. Decoding never trusts a
// length: every count is checked against the bytes that remain and against
// the Limits before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/relay/wire/Protocol.h"
#include "services/relay/wire/Value.h"

namespace services::relay::wire {

void EncodeValue(const Value& value, std::vector<std::uint8_t>& out);

// One message: its type byte and its fields.
struct Message {
    std::uint8_t type = 0;
    std::vector<Value> fields;
};

// The whole frame, length prefix included.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t type, const std::vector<Value>& fields);
template <class MessageType>
std::vector<std::uint8_t> EncodeFrame(MessageType type, const std::vector<Value>& fields) {
    return EncodeFrame(static_cast<std::uint8_t>(type), fields);
}

// A frame's body (after its length): the type and the values up to its end. nullopt, with the
// reason in why, when it is not well formed or breaks a bound.
std::optional<Message> DecodeBody(std::span<const std::uint8_t> body, const Limits& limits, std::string& why);

// Collects frames from a byte stream as it arrives.
class FrameReader {
public:
    explicit FrameReader(Limits limits = {}) : limits_(limits) {}
    // Appends bytes read from the connection.
    void Feed(std::span<const std::uint8_t> bytes);
    enum class Result { Frame, NeedMore, Error };
    // The next whole message; Error (with the reason) ends the stream for good.
    Result Next(Message& message, std::string& why);
    std::size_t Buffered() const { return buffer_.size() - start_; }

private:
    Limits limits_;
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool broken_ = false;
};

}  // namespace services::relay::wire
