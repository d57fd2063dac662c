/*
 * Builds, reads, compares and prints typed values. A factory starts from a null value, sets the
 * tag and fills the one or two members that tag uses, leaving the rest at their defaults. The
 * readers check the tag first and answer nullopt on a mismatch, and equality relies on the
 * untouched defaults. Dictionaries are two parallel vectors, keys and values, which must grow
 * together.
 */
#include "services/relay/wire/Value.h"

#include <cstdio>
#include <limits>

namespace services::relay::wire {

Value Value::Bool(bool v) {
    Value value;
    value.tag_ = Tag::Bool;
    value.small_ = v ? 1 : 0;
    return value;
}
Value Value::Byte(std::uint8_t v) {
    Value value;
    value.tag_ = Tag::Byte;
    value.small_ = v;
    return value;
}
Value Value::Int32(std::int32_t v) {
    Value value;
    value.tag_ = Tag::Int32;
    value.integer_ = v;
    return value;
}
Value Value::Int64(std::int64_t v) {
    Value value;
    value.tag_ = Tag::Int64;
    value.integer_ = v;
    return value;
}
Value Value::Float(float v) {
    Value value;
    value.tag_ = Tag::Float;
    // Every float fits a double exactly, so AsFloat gets the same number back when it narrows.
    value.real_ = v;
    return value;
}
Value Value::Double(double v) {
    Value value;
    value.tag_ = Tag::Double;
    value.real_ = v;
    return value;
}
Value Value::String(std::string v) {
    Value value;
    value.tag_ = Tag::String;
    value.text_ = std::move(v);
    return value;
}
Value Value::Bytes(std::vector<std::uint8_t> v) {
    Value value;
    value.tag_ = Tag::Bytes;
    value.bytes_ = std::move(v);
    return value;
}
Value Value::Array(std::vector<Value> items) {
    Value value;
    value.tag_ = Tag::Array;
    value.items_ = std::move(items);
    return value;
}
Value Value::Dictionary() {
    Value value;
    value.tag_ = Tag::Dictionary;
    return value;
}
Value Value::Custom(std::uint8_t code, std::vector<std::uint8_t> bytes) {
    Value value;
    value.tag_ = Tag::Custom;
    value.small_ = code;
    value.bytes_ = std::move(bytes);
    return value;
}

std::optional<bool> Value::AsBool() const {
    if (tag_ != Tag::Bool) return std::nullopt;
    return small_ != 0;
}
std::optional<std::uint8_t> Value::AsByte() const {
    if (tag_ != Tag::Byte) return std::nullopt;
    return small_;
}
std::optional<std::int32_t> Value::AsInt32() const {
    if (tag_ != Tag::Int32) return std::nullopt;
    // Nothing is lost in the cast: the Int32 tag is set only by the factory that takes a 32-bit
    // number.
    return static_cast<std::int32_t>(integer_);
}
std::optional<std::int64_t> Value::AsInt64() const {
    if (tag_ != Tag::Int64) return std::nullopt;
    return integer_;
}
std::optional<float> Value::AsFloat() const {
    if (tag_ != Tag::Float) return std::nullopt;
    return static_cast<float>(real_);
}
std::optional<double> Value::AsDouble() const {
    if (tag_ != Tag::Double) return std::nullopt;
    return real_;
}
// A byte sits in small_ and not in integer_, so it is answered before the range check. An Int64 of
// 2147483647 is returned, one of 2147483648 gives nullopt.
std::optional<std::int32_t> Value::AsInteger() const {
    if (tag_ == Tag::Byte) return small_;
    if (tag_ != Tag::Int32 && tag_ != Tag::Int64) return std::nullopt;
    if (integer_ < std::numeric_limits<std::int32_t>::min() || integer_ > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(integer_);
}

Value& Value::Add(Value item) {
    // On any other tag, a dictionary included, the item is dropped: adding it there would leave a
    // value without a key.
    if (tag_ == Tag::Array) items_.push_back(std::move(item));
    return *this;
}

Value& Value::Set(std::string key, Value value) {
    if (tag_ != Tag::Dictionary) return *this;
    // A linear search keeps the insertion order without an index; the cost grows with the number
    // of entries.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) {
            items_[i] = std::move(value);
            return *this;
        }
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
    return *this;
}

// Needs no tag check, since only Set adds keys and it does so only for dictionaries. The pointer
// leads into items_, so a later Set that adds a key can leave it dangling.
const Value* Value::Find(std::string_view key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    return nullptr;
}

bool operator==(const Value& a, const Value& b) {
    // The tag counts, so Int32(5) and Int64(5) differ, and so does the order of a dictionary's
    // entries. A NaN is unequal to itself, which the second test uses to make two NaN values
    // equal.
    return a.tag_ == b.tag_ && a.small_ == b.small_ && a.integer_ == b.integer_ &&
           (a.real_ == b.real_ || (a.real_ != a.real_ && b.real_ != b.real_)) && a.text_ == b.text_ &&
           a.bytes_ == b.bytes_ && a.items_ == b.items_ && a.keys_ == b.keys_;
}

namespace {

void Quote(const std::string& text, std::string& out) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // Without the unsigned cast, bytes of UTF-8 text from 0x80 up would be negative where char
        // is signed and be escaped too. A newline becomes \x0a.
        if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Appends to one string while it recurses through nested values. Each optional is dereferenced
// only under its own tag, where it holds a value.
void DescribeInto(const Value& value, std::string& out) {
    switch (value.tag()) {
    case Tag::Null: out += "null"; break;
    case Tag::Bool: out += *value.AsBool() ? "true" : "false"; break;
    case Tag::Byte: out += "byte " + std::to_string(*value.AsByte()); break;
    case Tag::Int32: out += std::to_string(*value.AsInt32()); break;
    case Tag::Int64: out += std::to_string(*value.AsInt64()) + "L"; break;
    case Tag::Float: out += std::to_string(*value.AsFloat()) + "f"; break;
    case Tag::Double: out += std::to_string(*value.AsDouble()); break;
    case Tag::String: Quote(value.Text(), out); break;
    case Tag::Bytes: out += "bytes (" + std::to_string(value.Blob().size()) + ")"; break;
    case Tag::Custom:
        out += "custom " + std::to_string(value.CustomCode()) + " (" + std::to_string(value.Blob().size()) + " bytes)";
        break;
    case Tag::Array:
    case Tag::Dictionary: {
        const bool dictionary = value.Is(Tag::Dictionary);
        out += dictionary ? '{' : '[';
        for (std::size_t i = 0; i < value.Items().size(); ++i) {
            if (i) out += ", ";
            if (dictionary) {
                Quote(value.Keys()[i], out);
                out += ": ";
            }
            DescribeInto(value.Items()[i], out);
        }
        out += dictionary ? '}' : ']';
        break;
    }
    }
}

}  // namespace

std::string Describe(const Value& value) {
    std::string out;
    DescribeInto(value, out);
    return out;
}

}  // namespace services::relay::wire
