// The room service's reading of a byte stream into frames and typed values, on any bytes: the
// stream is fed in pieces (the first byte picks their size, as reads of a socket would cut it),
// every frame read must encode back to a frame that reads as the same message, and the reader
// never reads past what it was given or past its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/relay/wire/Codec.h"
#include "services/relay/wire/Position.h"

namespace {

using namespace services::relay::wire;

void Touch(const Value& value) {
    (void)PositionOf(value);
    (void)value.AsInteger();
    for (const Value& item : value.Items()) Touch(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 64 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    Limits limits;
    limits.maxFrameBytes = 4096;
    limits.maxDepth = 8;
    limits.maxItems = 64;
    limits.maxStringBytes = 512;
    FrameReader reader(limits);
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        for (;;) {
            Message message;
            std::string why;
            const auto result = reader.Next(message, why);
            if (result == FrameReader::Result::Error) return 0;  // the stream ends here, as the connection would
            if (result == FrameReader::Result::NeedMore) break;
            for (const Value& field : message.fields) Touch(field);
            const auto again = EncodeFrame(message.type, message.fields);
            std::string whyAgain;
            const auto reread = DecodeBody({again.data() + 4, again.size() - 4}, limits, whyAgain);
            if (!reread || reread->type != message.type || reread->fields != message.fields) std::abort();
        }
    }
    return 0;
}
