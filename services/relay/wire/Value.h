#pragma once
// One typed value of the room service's wire: what event payloads, room
// properties and message fields are made of. A plain value type with no
// networking in it, shared by the server, the game's client and the tools.
//
// Dictionaries keep their entries in insertion order with text keys; a key
// set twice keeps its first place and the later value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::relay::wire {

// The tag byte that starts every value on the wire.
enum class Tag : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Int32 = 3,
    Int64 = 4,
    Float = 5,
    Double = 6,
    String = 7,
    Bytes = 8,
    Array = 9,
    Dictionary = 10,
    Custom = 11,
};

class Value {
public:
    Value() = default;  // null
    static Value Bool(bool v);
    static Value Byte(std::uint8_t v);
    static Value Int32(std::int32_t v);
    static Value Int64(std::int64_t v);
    static Value Float(float v);
    static Value Double(double v);
    static Value String(std::string v);
    static Value Bytes(std::vector<std::uint8_t> v);
    static Value Array(std::vector<Value> items = {});
    static Value Dictionary();
    // A value of a type the two ends agreed on, known by its code; the service carries its bytes unread.
    static Value Custom(std::uint8_t code, std::vector<std::uint8_t> bytes);

    Tag tag() const { return tag_; }
    bool Is(Tag t) const { return tag_ == t; }
    bool IsNull() const { return tag_ == Tag::Null; }

    // The value when it has that tag, else nullopt: payloads come from another player.
    std::optional<bool> AsBool() const;
    std::optional<std::uint8_t> AsByte() const;
    std::optional<std::int32_t> AsInt32() const;
    std::optional<std::int64_t> AsInt64() const;
    std::optional<float> AsFloat() const;
    std::optional<double> AsDouble() const;
    // Any of byte, int32 and int64 whose number fits in 32 bits.
    std::optional<std::int32_t> AsInteger() const;
    // String: the text; empty for anything else.
    const std::string& Text() const { return text_; }
    // Bytes and Custom: the bytes; empty for anything else.
    const std::vector<std::uint8_t>& Blob() const { return bytes_; }
    // Custom: its code; 0 for anything else.
    std::uint8_t CustomCode() const { return tag_ == Tag::Custom ? small_ : 0; }

    // Array: its items; Dictionary: its values in key order (see Keys). Empty for anything else.
    const std::vector<Value>& Items() const { return items_; }
    std::vector<Value>& Items() { return items_; }
    // Dictionary: its keys, in the order of Items.
    const std::vector<std::string>& Keys() const { return keys_; }
    // Array: appends. Dictionary: Set.
    Value& Add(Value item);
    // Dictionary only (ignored otherwise): sets key to value.
    Value& Set(std::string key, Value value);
    // Dictionary: the value under key; null when absent or not a dictionary.
    const Value* Find(std::string_view key) const;
    std::size_t Size() const { return items_.size(); }

    friend bool operator==(const Value& a, const Value& b);

private:
    Tag tag_ = Tag::Null;
    std::uint8_t small_ = 0;  // bool, byte, custom code
    std::int64_t integer_ = 0;  // int32, int64
    double real_ = 0;           // float, double
    std::string text_;
    std::vector<std::uint8_t> bytes_;
    std::vector<Value> items_;
    std::vector<std::string> keys_;
};

// One line for logs and test failures, e.g. [1, "m": "05_Arena", custom 254 (8 bytes)].
std::string Describe(const Value& value);

}  // namespace services::relay::wire
