// The script reader, on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "App/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Tessil::App::ScriptParseResult parsed = Tessil::App::ParseScript(text);
    // A failed parse names a line of the text; a good one has a command for each line at most.
    if (parsed.errorLine && (*parsed.errorLine < 1 || parsed.error.empty())) std::abort();
    return 0;
}
