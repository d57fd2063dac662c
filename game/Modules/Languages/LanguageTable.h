#pragma once
// The text of one language table, read into ids and texts:
//   { "lang": "Russian", "data": { "ok": "ОК", "loading": "Загрузка..." } }
// Other members are ignored. The tables come from files a player or a
// modder can change, so reading them is bounded:
// - a table larger than kMaxTableBytes is not read at all (ModuleLanguage);
// - nesting deeper than kMaxDepth refuses the table (walking such a value
//   would overflow the stack);
// - a text longer than kMaxTextBytes, or a value that is not a JSON string,
//   is left out with one problem line naming its id (a long text would take
//   the text layout minutes; a number or an object is no text to show).
//
// Not here: whether "lang" names a known language (ModuleLanguage checks it
// against the language it expects).
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessil::Modules {

struct LanguageTable {
    static constexpr size_t kMaxTableBytes = size_t{1} << 20;
    static constexpr size_t kMaxTextBytes = 2048;  // the longest shipped text is under 200 bytes
    static constexpr int kMaxDepth = 8;

    std::string lang;                                          // the "lang" member, as written
    std::map<std::string, std::string, std::less<>> texts;     // id -> text
    std::vector<std::string> problems;                         // entries left out, one line each
};

struct LanguageTableResult {
    std::optional<LanguageTable> table;
    std::string error;  // why there is no table
};

LanguageTableResult ParseLanguageTable(std::string_view json);

}  // namespace Tessil::Modules
