// The preferences file reader, on any bytes. What it accepts must survive a write and a read
// back: the next run of the game reads what this one wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Storage/PrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace prefs_file = engine::prefs_file;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = prefs_file::Read(text, &error);
    if (!values) return 0;
    const auto again = prefs_file::Read(prefs_file::Write(*values), &error);
    if (!again || again->size() != values->size()) std::abort();
    return 0;
}
