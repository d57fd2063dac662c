/*
 * Turns Values into wire bytes and back, and cuts a byte stream into messages. Encoding walks a
 * Value recursively, writing a tag and then big-endian numbers or runs with their length in front,
 * and EncodeFrame puts the frame's length before it all. Coming in, Feed buffers bytes, Next waits
 * for a complete frame, and DecodeBody has a Reader check each field against the Limits. A failure
 * leaves its reason in the caller's string, and after one a FrameReader accepts nothing more.
 */
#include "services/relay/wire/Codec.h"

#include <bit>
#include <cstring>

namespace services::relay::wire {

namespace {

// Most significant byte first, whatever the machine's own order: 0x01020304 goes out as 01 02 03
// 04.
void Put32(std::uint32_t v, std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put64(std::uint64_t v, std::vector<std::uint8_t>& out) {
    Put32(static_cast<std::uint32_t>(v >> 32), out);
    Put32(static_cast<std::uint32_t>(v), out);
}

// The length counts bytes, not characters: "hi" becomes 00 00 00 02 68 69. An empty run is just
// four zero bytes.
void PutRun(const void* data, std::size_t size, std::vector<std::uint8_t>& out) {
    Put32(static_cast<std::uint32_t>(size), out);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF: texts reach
// other players' screens.
bool ValidUtf8(const std::uint8_t* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // The top bits of the first byte tell how many more follow, and the rest start the code
        // point. A stray continuation byte (80 to BF) or anything from F8 up matches no form and
        // is refused.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes. As i is below n here, the subtraction cannot wrap.
        if (extra >= n - i) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The table holds the smallest code point that needs each length. C0 AF decodes to 0x2F,
        // which fits in one byte, so it falls below 0x80 and is refused as overlong.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A cursor over bytes it does not own. Each read checks what remains before moving at_, so at_
// never passes the end and the size minus at_ cannot wrap. After a false return the output may be
// half filled and must be dropped.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const Limits& limits, std::string& why)
        : bytes_(bytes), limits_(limits), why_(why) {}

    bool AtEnd() const { return at_ == bytes_.size(); }

    bool ReadValue(Value& out, int depth) {
        std::uint8_t tag = 0;
        if (!Get8(tag)) return false;
        switch (static_cast<Tag>(tag)) {
        case Tag::Null: out = Value(); return true;
        case Tag::Bool: {
            std::uint8_t b = 0;
            if (!Get8(b)) return false;
            // Being strict leaves exactly one encoding for each bool.
            if (b > 1) return Fail("a bool that is neither 0 nor 1");
            out = Value::Bool(b == 1);
            return true;
        }
        case Tag::Byte: {
            std::uint8_t b = 0;
            if (!Get8(b)) return false;
            out = Value::Byte(b);
            return true;
        }
        case Tag::Int32: {
            std::uint32_t v = 0;
            if (!Get32(v)) return false;
            out = Value::Int32(static_cast<std::int32_t>(v));
            return true;
        }
        case Tag::Int64: {
            std::uint64_t v = 0;
            if (!Get64(v)) return false;
            out = Value::Int64(static_cast<std::int64_t>(v));
            return true;
        }
        case Tag::Float: {
            std::uint32_t v = 0;
            if (!Get32(v)) return false;
            // The bits are taken over as they are, so NaN and infinities pass through too.
            out = Value::Float(std::bit_cast<float>(v));
            return true;
        }
        case Tag::Double: {
            std::uint64_t v = 0;
            if (!Get64(v)) return false;
            out = Value::Double(std::bit_cast<double>(v));
            return true;
        }
        case Tag::String: {
            std::string text;
            if (!GetText(text, "a string")) return false;
            out = Value::String(std::move(text));
            return true;
        }
        case Tag::Bytes: {
            std::vector<std::uint8_t> blob;
            if (!GetBlob(blob, "a byte array")) return false;
            out = Value::Bytes(std::move(blob));
            return true;
        }
        case Tag::Custom: {
            std::uint8_t code = 0;
            std::vector<std::uint8_t> blob;
            if (!Get8(code) || !GetBlob(blob, "a custom value")) return false;
            out = Value::Custom(code, std::move(blob));
            return true;
        }
        case Tag::Array:
        case Tag::Dictionary: {
            const bool dictionary = static_cast<Tag>(tag) == Tag::Dictionary;
            // Bounds the recursion, and with it the stack a message can use. A field starts at
            // depth 0, so with a limit of 2 an array inside an array is accepted, but a third one
            // inside those is not.
            if (depth >= limits_.maxDepth) return Fail("nested deeper than " + std::to_string(limits_.maxDepth));
            // With 12 bytes left after the count, an array may claim up to 12 items but a
            // dictionary only 2, since each entry takes four bytes of key length and one of value
            // tag.
            std::uint32_t count = 0;
            if (!Get32(count)) return false;
            if (count > limits_.maxItems) return Fail("more than " + std::to_string(limits_.maxItems) + " items");
            // Every item takes at least one byte (a dictionary entry five): a count beyond what
            // remains is a lie, found before anything is reserved for it.
            if (count > (bytes_.size() - at_) / (dictionary ? 5 : 1)) return Fail("more items than bytes");
            out = dictionary ? Value::Dictionary() : Value::Array();
            out.Items().reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                std::string key;
                if (dictionary && !GetText(key, "a key")) return false;
                Value item;
                if (!ReadValue(item, depth + 1)) return false;
                if (dictionary) {
                    // The whole message is refused, rather than one of the two values being
                    // chosen.
                    if (out.Find(key)) return Fail("a key given twice");
                    out.Set(std::move(key), std::move(item));
                } else {
                    out.Add(std::move(item));
                }
            }
            return true;
        }
        }
        // A tag byte that matches no case ends up here, since each case above returns by itself.
        return Fail("unknown value tag " + std::to_string(tag));
    }

    // Public because DecodeBody reads the message type with it, before any tagged value.
    bool Get8(std::uint8_t& v) {
        if (bytes_.size() - at_ < 1) return Fail("cut short");
        v = bytes_[at_++];
        return true;
    }

private:
    // Returns false so that a caller can note the reason and give up in one statement.
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }
    bool Get32(std::uint32_t& v) {
        if (bytes_.size() - at_ < 4) return Fail("cut short");
        v = (std::uint32_t{bytes_[at_]} << 24) | (std::uint32_t{bytes_[at_ + 1]} << 16) |
            (std::uint32_t{bytes_[at_ + 2]} << 8) | std::uint32_t{bytes_[at_ + 3]};
        at_ += 4;
        return true;
    }
    bool Get64(std::uint64_t& v) {
        std::uint32_t high = 0, low = 0;
        if (!Get32(high) || !Get32(low)) return false;
        v = (std::uint64_t{high} << 32) | low;
        return true;
    }
    // Both checks come before the caller allocates or copies, so a claimed length alone costs no
    // memory. A length equal to the limit is still accepted.
    bool GetLength(std::uint32_t& length, const char* what) {
        if (!Get32(length)) return false;
        if (length > limits_.maxStringBytes)
            return Fail(std::string(what) + " longer than " + std::to_string(limits_.maxStringBytes) + " bytes");
        if (length > bytes_.size() - at_) return Fail("cut short");
        return true;
    }
    bool GetBlob(std::vector<std::uint8_t>& blob, const char* what) {
        std::uint32_t length = 0;
        if (!GetLength(length, what)) return false;
        // Copies the bytes, so the value stays valid after the input buffer is reused.
        blob.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return true;
    }
    bool GetText(std::string& text, const char* what) {
        std::uint32_t length = 0;
        if (!GetLength(length, what)) return false;
        // Checked in place before copying; an empty text passes.
        if (!ValidUtf8(bytes_.data() + at_, length)) return Fail(std::string(what) + " that is not UTF-8");
        text.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return true;
    }

    // The span and both references belong to the caller and must outlive the Reader.
    std::span<const std::uint8_t> bytes_;
    const Limits& limits_;
    std::string& why_;
    std::size_t at_ = 0;
};

}  // namespace

// Must match ReadValue case by case, or the receiver loses its place in the frame. No limits are
// applied here; they hold for decoding only.
void EncodeValue(const Value& value, std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(value.tag()));
    switch (value.tag()) {
    case Tag::Null: break;
    case Tag::Bool: out.push_back(*value.AsBool() ? 1 : 0); break;
    case Tag::Byte: out.push_back(*value.AsByte()); break;
    case Tag::Int32: Put32(static_cast<std::uint32_t>(*value.AsInt32()), out); break;
    case Tag::Int64: Put64(static_cast<std::uint64_t>(*value.AsInt64()), out); break;
    case Tag::Float: Put32(std::bit_cast<std::uint32_t>(*value.AsFloat()), out); break;
    case Tag::Double: Put64(std::bit_cast<std::uint64_t>(*value.AsDouble()), out); break;
    case Tag::String: PutRun(value.Text().data(), value.Text().size(), out); break;
    case Tag::Bytes: PutRun(value.Blob().data(), value.Blob().size(), out); break;
    case Tag::Custom:
        out.push_back(value.CustomCode());
        PutRun(value.Blob().data(), value.Blob().size(), out);
        break;
    case Tag::Array:
        Put32(static_cast<std::uint32_t>(value.Items().size()), out);
        for (const Value& item : value.Items()) EncodeValue(item, out);
        break;
    case Tag::Dictionary:
        Put32(static_cast<std::uint32_t>(value.Items().size()), out);
        // Keys and items are parallel lists: the key at i belongs to the item at i.
        for (std::size_t i = 0; i < value.Items().size(); ++i) {
            PutRun(value.Keys()[i].data(), value.Keys()[i].size(), out);
            EncodeValue(value.Items()[i], out);
        }
        break;
    }
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t type, const std::vector<Value>& fields) {
    // Four bytes are held open for the length, which is known only once the fields are written. It
    // counts the type but not itself, so a frame without fields starts 00 00 00 01 and then has
    // its type.
    std::vector<std::uint8_t> frame(4);
    frame.push_back(type);
    for (const Value& field : fields) EncodeValue(field, frame);
    const auto length = static_cast<std::uint32_t>(frame.size() - 4);
    frame[0] = static_cast<std::uint8_t>(length >> 24);
    frame[1] = static_cast<std::uint8_t>(length >> 16);
    frame[2] = static_cast<std::uint8_t>(length >> 8);
    frame[3] = static_cast<std::uint8_t>(length);
    return frame;
}

// Expects the body without its length prefix. On failure it returns nothing and why holds the
// reason.
std::optional<Message> DecodeBody(std::span<const std::uint8_t> body, const Limits& limits, std::string& why) {
    if (body.size() > limits.maxFrameBytes) {
        why = "a frame larger than " + std::to_string(limits.maxFrameBytes) + " bytes";
        return std::nullopt;
    }
    Reader reader(body, limits, why);
    Message message;
    if (!reader.Get8(message.type)) {
        // Replaces the Reader's "cut short" with a reason that fits a body of no bytes.
        why = "an empty frame";
        return std::nullopt;
    }
    // The frame carries no field count: fields simply follow until the bytes run out, so their
    // number is bounded here, by the same limit as the items of an array.
    while (!reader.AtEnd()) {
        if (message.fields.size() >= limits.maxItems) {
            why = "more than " + std::to_string(limits.maxItems) + " fields";
            return std::nullopt;
        }
        Value field;
        if (!reader.ReadValue(field, 0)) return std::nullopt;
        message.fields.push_back(std::move(field));
    }
    return message;
}

void FrameReader::Feed(std::span<const std::uint8_t> bytes) {
    // Drop what has been consumed before growing, so the buffer holds at most one frame and a read.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 4096 && start_ * 2 > buffer_.size()) {
        // Bytes move only when fewer remain than were consumed, which keeps the copying cheap:
        // with 5000 of 9000 consumed, 4000 move; with 5000 of 12000, nothing does.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// One Feed may bring several frames or part of one, so call this until it returns NeedMore. The
// message is set only with Frame, and why has meaning only with Error.
FrameReader::Result FrameReader::Next(Message& message, std::string& why) {
    // Stays broken for good: once a length cannot be relied on, nothing in the stream shows where
    // the next frame begins.
    if (broken_) {
        why = "the stream broke earlier";
        return Result::Error;
    }
    const std::size_t available = buffer_.size() - start_;
    // NeedMore consumes nothing, so the same length is read again after the next Feed.
    if (available < 4) return Result::NeedMore;
    const std::uint8_t* p = buffer_.data() + start_;
    const std::uint32_t length =
        (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    // Checked as soon as the four length bytes are in, so an oversized frame is refused without
    // waiting for its body.
    if (length == 0 || length > limits_.maxFrameBytes) {
        broken_ = true;
        why = length == 0 ? "an empty frame"
                          : "a frame of " + std::to_string(length) + " bytes, over the bound of " +
                                std::to_string(limits_.maxFrameBytes);
        return Result::Error;
    }
    // With a length of 10 and 13 bytes available, 9 are there and the frame waits for one more.
    if (available - 4 < length) return Result::NeedMore;
    // Decode before start_ moves and the buffer is cleared: the span points into buffer_, while
    // the decoded message has its own copies.
    auto decoded = DecodeBody({p + 4, length}, limits_, why);
    start_ += 4 + length;
    if (start_ == buffer_.size()) {
        // Everything read: an idle connection keeps no large buffer from its biggest frame.
        buffer_.clear();
        start_ = 0;
        if (buffer_.capacity() > 16 * 1024) buffer_.shrink_to_fit();
    }
    if (!decoded) {
        broken_ = true;
        return Result::Error;
    }
    message = std::move(*decoded);
    return Result::Frame;
}

// There is no default case, so the compiler can warn when a new cause has no name here. A number
// outside the enumeration gives "Unknown", and the views point at literals that last as long as
// the program.
std::string_view CauseName(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientDisconnect: return "ClientDisconnect";
    case DisconnectCause::ServerDisconnect: return "ServerDisconnect";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::AuthenticationRefused: return "AuthenticationRefused";
    case DisconnectCause::AuthenticationExpired: return "AuthenticationExpired";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::ProtocolError: return "ProtocolError";
    case DisconnectCause::SendQueueFull: return "SendQueueFull";
    case DisconnectCause::TooManyConnections: return "TooManyConnections";
    }
    return "Unknown";
}

// Built like CauseName, so a new error needs its line here or it will read "Unknown".
std::string_view RoomErrorName(RoomError error) {
    switch (error) {
    case RoomError::None: return "None";
    case RoomError::RoomFull: return "RoomFull";
    case RoomError::RoomClosed: return "RoomClosed";
    case RoomError::RoomNotFound: return "RoomNotFound";
    case RoomError::AlreadyInRoom: return "AlreadyInRoom";
    case RoomError::InvalidOptions: return "InvalidOptions";
    case RoomError::TimedOut: return "TimedOut";
    case RoomError::NotConnected: return "NotConnected";
    case RoomError::TooManyRooms: return "TooManyRooms";
    }
    return "Unknown";
}

}  // namespace services::relay::wire
