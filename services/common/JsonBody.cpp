#include "services/common/JsonBody.h"

#include "protocol/BoundedJson.h"

namespace services {

std::optional<nlohmann::json> ParseClientJson(std::string_view text, int maxDepth, std::string& problem) {
    // An escaped NUL is valid JSON, but the storages disagree on it (PostgreSQL ends a text
    // there, SQLite keeps it whole): an id or a value would mean one thing to the check that
    // read it and another to the row written. No text of ours holds one.
    protocol::JsonFailure failure;
    auto value = protocol::ReadBoundedJson(text, maxDepth, protocol::NulInText::Refuse, &failure);
    if (value) return value;
    switch (failure.refusal) {
        case protocol::JsonRefusal::NotJson: problem = "the body is not JSON"; break;
        case protocol::JsonRefusal::HoldsNul: problem = "the body holds a text with a NUL character"; break;
        case protocol::JsonRefusal::TooDeep:
            problem = "the body is nested deeper than " + std::to_string(maxDepth) + " levels";
            break;
    }
    return std::nullopt;
}

}  // namespace services
