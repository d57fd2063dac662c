/*
 * Turns the JSON of a language table into a LanguageTable. A fault in the outline (syntax, root,
 * "lang" or "data") ends the call with an error and no table, while a fault in a single text only
 * adds a problem line and the loop goes on.
 */
#include "Modules/Languages/LanguageTable.h"

#include "engine/Core/ValidUtf8.h"
#include "engine/Storage/JsonInput.h"

namespace Tessil::Modules {

namespace {

const char* TypeName(const nlohmann::json& value) { return value.type_name(); }

}  // namespace

LanguageTableResult ParseLanguageTable(std::string_view json) {
    LanguageTableResult result;
    // Reasons are worded to follow a file name, which the caller puts in front, as in "Language
    // table x.json is not a JSON object".
    const auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    std::string parseError;
    const std::optional<nlohmann::json> root = engine::ParseOutsideJson(json, LanguageTable::kMaxDepth, &parseError);
    if (!root) return fail("cannot be parsed as JSON (" + parseError + ")");
    if (!root->is_object()) return fail("is not a JSON object");

    const auto lang = root->find("lang");
    if (lang == root->end() || !lang->is_string()) return fail("has no \"lang\" text");
    const auto data = root->find("data");
    if (data == root->end() || !data->is_object()) return fail("has no \"data\" object");

    LanguageTable table;
    table.lang = lang->get<std::string>();
    for (const auto& [id, value] : data->items()) {
        // The reader only lets well-formed UTF-8 through; the id is made safe all the same, as it
        // goes into log lines and script output.
        const std::string shownId = "\"" + engine::ValidUtf8(id) + "\"";
        if (!value.is_string()) {
            table.problems.push_back("text " + shownId + " is a " + TypeName(value) + ", not a string");
            continue;
        }
        const auto& text = value.get_ref<const std::string&>();
        // The limit counts UTF-8 bytes, not letters: 1025 Cyrillic letters of two bytes each make
        // 2050 and are left out, while exactly 2048 bytes pass.
        if (text.size() > LanguageTable::kMaxTextBytes) {
            table.problems.push_back("text " + shownId + " is " + std::to_string(text.size()) + " bytes long, over " +
                                     std::to_string(LanguageTable::kMaxTextBytes));
            continue;
        }
        table.texts.emplace(id, text);
    }
    result.table = std::move(table);
    return result;
}

}  // namespace Tessil::Modules
