/*
 * Reads JSON through the protocol's depth-bounded reader and turns a failure into one readable
 * message.
 */
#include "engine/Storage/JsonInput.h"

#include "protocol/BoundedJson.h"

namespace engine {

std::optional<nlohmann::json> ParseOutsideJson(std::string_view text, int maxDepth, std::string* error) {
    protocol::JsonFailure failure;
    auto value = protocol::ReadBoundedJson(text, maxDepth, protocol::NulInText::Allow, &failure);
    // On success `error` keeps whatever it held, so test the returned optional, not the string.
    if (!value && error) {
        *error = failure.refusal == protocol::JsonRefusal::TooDeep
                     ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                     : failure.parserMessage;
    }
    return value;
}

}  // namespace engine
