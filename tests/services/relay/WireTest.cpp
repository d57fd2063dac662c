// The room service's values and frames: what one end writes the other reads
// back, and what no reader may accept.
#include <gtest/gtest.h>

#include <cmath>

#include "services/relay/wire/Codec.h"
#include "services/relay/wire/Position.h"

namespace services::relay::wire {
namespace {

// Drops the first four bytes of a frame, its length, because DecodeBody takes only what follows:
// the type byte and the fields. The frame must hold at least those four bytes.
std::vector<std::uint8_t> Body(const std::vector<std::uint8_t>& frame) { return {frame.begin() + 4, frame.end()}; }

TEST(WireTest, EveryKindOfValueComesBackAsWritten) {
    Value dictionary = Value::Dictionary();
    // An empty key and a null value are both legal in a dictionary, so one entry has both.
    dictionary.Set("m", Value::String("05_Arena")).Set("r", Value::Int32(-12)).Set("", Value());
    // Chosen for the edges: integer extremes, text of several bytes per character, an empty
    // string, an array within an array and a custom value without a payload.
    const std::vector<Value> values = {
        Value(),
        Value::Bool(true),
        Value::Bool(false),
        Value::Byte(255),
        Value::Int32(std::numeric_limits<std::int32_t>::min()),
        Value::Int64(std::numeric_limits<std::int64_t>::max()),
        Value::Float(-1.5f),
        Value::Double(std::nan("")),
        Value::String("héllo 世界"),
        Value::String(""),
        Value::Bytes({0, 1, 255}),
        Value::Array({Value::Bool(true), PositionValue({3, 4}), Value::Array({Value::Int32(1)})}),
        dictionary,
        Value::Custom(9, {}),
    };
    const auto frame = EncodeFrame(ServerMessage::Event, values);
    std::string why;
    const auto message = DecodeBody(Body(frame), Limits{}, why);
    // Stops here on a refusal, since the lines below dereference message.
    ASSERT_TRUE(message) << why;
    EXPECT_EQ(message->type, static_cast<std::uint8_t>(ServerMessage::Event));
    // The count has to match before the loop indexes both lists by the same i.
    ASSERT_EQ(message->fields.size(), values.size());
    // The NaN entry passes only because Value's equality takes two NaNs as the same; a plain
    // comparison of doubles would call them different.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(message->fields[i], values[i]) << Describe(values[i]) << " came back as " << Describe(message->fields[i]);
}

// Four bytes of x, then four of y, each in two's complement with the highest byte first: -3 is
// written as FF FF FF FD. Each case is checked in both directions, from position to bytes and
// back.
TEST(WireTest, PositionsAreEightBigEndianBytes) {
    const struct {
        WirePosition position;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {{3, 4}, {0, 0, 0, 3, 0, 0, 0, 4}},
        {{-1, 2}, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2}},
        {{0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{7, -3}, {0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFD}},
    };
    for (const auto& c : cases) {
        const Value value = PositionValue(c.position);
        EXPECT_EQ(value.CustomCode(), 254);
        EXPECT_EQ(value.Blob(), c.bytes);
        EXPECT_EQ(PositionOf(value), c.position);
    }
    // Reading takes the first eight bytes whatever length came, and refuses fewer.
    EXPECT_EQ(PositionOf(Value::Custom(254, {0, 0, 0, 1, 0, 0, 0, 2, 9, 9})), (WirePosition{1, 2}));
    EXPECT_EQ(PositionOf(Value::Custom(254, {0, 0, 0, 1})), std::nullopt);
    // Eight bytes would be enough for a position, so it is the code 253 alone that gets this one
    // refused.
    EXPECT_EQ(PositionOf(Value::Custom(253, std::vector<std::uint8_t>(8))), std::nullopt);
    EXPECT_EQ(PositionOf(Value::Int32(3)), std::nullopt);
}

// In each body the first byte is the message type, then comes a value tag and its content. {9, 7,
// 0, 0, 0, 5, 'a'} is type 9, the string tag 7, a length of 5 and a single byte where five were
// promised.
TEST(WireTest, MalformedBodiesAreRefusedWithAReason) {
    Limits limits;
    // The bounds are this small so that a few bytes can pass them. The string of nine and the
    // array of four are complete, which leaves the bound as the only ground for refusal; the three
    // nested arrays go one level past a depth of 2.
    limits.maxDepth = 2;
    limits.maxStringBytes = 8;
    limits.maxItems = 3;
    const struct {
        const char* what;
        std::vector<std::uint8_t> body;
        const char* reason;  // found in the reason given
    } cases[] = {
        {"no type", {}, "empty"},
        {"an unknown tag", {9, 12}, "unknown value tag"},
        {"a cut int32", {9, 3, 0, 0}, "cut short"},
        {"a bool of 2", {9, 1, 2}, "bool"},
        {"a string past the end", {9, 7, 0, 0, 0, 5, 'a'}, "cut short"},
        {"a string over the bound", {9, 7, 0, 0, 0, 9, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'}, "longer than"},
        {"an overlong UTF-8 form", {9, 7, 0, 0, 0, 2, 0xC0, 0x80}, "UTF-8"},
        {"a surrogate", {9, 7, 0, 0, 0, 3, 0xED, 0xA0, 0x80}, "UTF-8"},
        {"a cut character", {9, 7, 0, 0, 0, 2, 'a', 0xE4}, "UTF-8"},
        {"more items than the bound", {9, 9, 0, 0, 0, 4, 0, 0, 0, 0}, "more than"},
        {"more items than bytes", {9, 9, 0, 0, 0, 3, 0}, "more items than bytes"},
        {"nested too deep", {9, 9, 0, 0, 0, 1, 9, 0, 0, 0, 1, 9, 0, 0, 0, 0}, "nested deeper"},
        {"a key twice", {9, 10, 0, 0, 0, 2, 0, 0, 0, 1, 'k', 0, 0, 0, 0, 1, 'k', 0}, "twice"},
        {"a custom value cut", {9, 11, 254, 0, 0, 0, 8, 0, 0}, "cut short"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodeBody(c.body, limits, why)) << c.what;
        // Looks for part of the reason, so a body refused on other grounds than the intended one
        // still fails the test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(WireTest, FramesAreReassembledHoweverTheBytesArrive) {
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < 5; ++i) {
        // The third field carries the frame's number, which lets the reader's side check order as
        // well as count.
        const auto frame = EncodeFrame(ClientMessage::RaiseEvent, {Value::Byte(3), Value::Byte(0), Value::Int32(i)});
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    FrameReader reader;
    int seen = 0;
    for (std::uint8_t byte : stream) {  // one byte at a time
        reader.Feed({&byte, 1});
        Message message;
        std::string why;
        // Drains what is ready after each byte; the loop ends as soon as Next answers anything but
        // Frame, which is the usual answer while a frame is still incomplete.
        while (reader.Next(message, why) == FrameReader::Result::Frame) {
            EXPECT_EQ(message.fields.at(2).AsInt32(), seen);
            ++seen;
        }
    }
    // Without this count a reader that never produced a frame would pass, as the check inside the
    // loop would not run.
    EXPECT_EQ(seen, 5);

    // A length over the bound ends the stream for good, before the frame's bytes are awaited.
    Limits small;
    small.maxFrameBytes = 16;
    FrameReader bounded(small);
    // A length of 2147483647 with no byte of the body behind it: the reader has to judge by the
    // length alone.
    const std::uint8_t huge[] = {0x7F, 0xFF, 0xFF, 0xFF};
    bounded.Feed(huge);
    Message message;
    std::string why;
    EXPECT_EQ(bounded.Next(message, why), FrameReader::Result::Error);
    EXPECT_NE(why.find("over the bound"), std::string::npos) << why;
    // Asked again without new input, the reader must repeat the error and not fall back to waiting
    // for more bytes.
    EXPECT_EQ(bounded.Next(message, why), FrameReader::Result::Error);
}

}  // namespace
}  // namespace services::relay::wire
