// The map asset reader, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/Maps/Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Tessil::Maps::MapParseResult parsed = Tessil::Maps::ParseMapAsset("fuzz", text);
    // Text the parser refuses is a normal outcome; a map it accepts must also let its height and
    // width be computed without crashing.
    if (parsed.map) {
        (void)parsed.map->Height();
        (void)parsed.map->Width();
    }
    return 0;
}
