#pragma once
// Per-language names of a catalog item (a hat or an icon), carried as JSON
// in the item's custom data:
//   { "eng": "Crown", "rus": "Корона", ..., "jpn": "王冠" }
// Absent or non-text members stay empty.
//
// GetLocalization answers the field of a known three-letter code as it is,
// even when empty: a missing translation shows as a gap rather than being
// covered by English. Only a code outside the nine gives the English text.
//
// Not here: choosing the code (callers pass ActiveLanguage().shortCode).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Tessil::CloudScript {

struct Localization {
    std::string eng, rus, deu, dut, chn, esp, fra, ita, jpn;

    const std::string& GetLocalization(std::string_view languageCode) const;

    // From a parsed object; anything but an object gives an empty record.
    static Localization FromJson(const nlohmann::json& json);
    // From the custom-data text; none when it is not a JSON object.
    static std::optional<Localization> Parse(std::string_view text);

protected:
    void ReadFields(const nlohmann::json& json);
};

}  // namespace Tessil::CloudScript
