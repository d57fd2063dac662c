// The language table reader, on any bytes. Every text it keeps must be within the bounds it
// promises, since the text layout trusts them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Core/ValidUtf8.h"
#include "Modules/Languages/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Tessil::Modules::LanguageTable;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Tessil::Modules::LanguageTableResult parsed = Tessil::Modules::ParseLanguageTable(text);
    if (!parsed.table) return 0;
    for (const auto& [id, value] : parsed.table->texts)
        if (value.size() > LanguageTable::kMaxTextBytes || !engine::IsValidUtf8(value) || !engine::IsValidUtf8(id)) std::abort();
    return 0;
}
