/*
 * Fills a record of per-language texts from JSON and picks one by language code. Parse turns text
 * into a JSON object and hands it to FromJson, which fills a new record through ReadFields.
 */
#include "CloudScript/Localization.h"

#include <nlohmann/json.hpp>

#include "engine/Storage/JsonInput.h"

namespace Tessil::CloudScript {

namespace {

// Overwrites field even when the member is missing, so a record that is read again keeps no text
// from the earlier object.
void ReadText(const nlohmann::json& json, const char* key, std::string& field) {
    const auto member = json.find(key);
    field = member != json.end() && member->is_string() ? member->get<std::string>() : "";
}

}  // namespace

// The reference points into this record, so it must not outlive it. Codes match exactly: "RUS"
// gives the English text.
const std::string& Localization::GetLocalization(std::string_view languageCode) const {
    if (languageCode == "rus") return rus;
    if (languageCode == "deu") return deu;
    if (languageCode == "dut") return dut;
    if (languageCode == "chn") return chn;
    if (languageCode == "esp") return esp;
    if (languageCode == "fra") return fra;
    if (languageCode == "ita") return ita;
    if (languageCode == "jpn") return jpn;
    return eng;  // "eng" and every unknown code
}

void Localization::ReadFields(const nlohmann::json& json) {
    if (!json.is_object()) return;
    ReadText(json, "eng", eng);
    ReadText(json, "rus", rus);
    ReadText(json, "deu", deu);
    ReadText(json, "dut", dut);
    ReadText(json, "chn", chn);
    ReadText(json, "esp", esp);
    ReadText(json, "fra", fra);
    ReadText(json, "ita", ita);
    ReadText(json, "jpn", jpn);
}

Localization Localization::FromJson(const nlohmann::json& json) {
    Localization record;
    record.ReadFields(json);
    return record;
}

std::optional<Localization> Localization::Parse(std::string_view text) {
    // The record is flat; anything nested deeper than its members comes from a damaged or hostile source.
    const auto json = engine::ParseOutsideJson(text, /*maxDepth=*/4, nullptr);
    // An array such as [] is refused here, whereas FromJson would turn it into an empty record.
    if (!json || !json->is_object()) return std::nullopt;
    return FromJson(*json);
}

}  // namespace Tessil::CloudScript
