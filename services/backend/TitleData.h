#pragma once
// Title data (named texts the game reads its settings from) and title news.
//
// The keys the game reads without guarding against a bad value are checked
// whenever an operator sets them, so that a typo cannot break every client.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddTitleDataOperations(OperationTable& table);

// Why value is not acceptable for key, or nullopt when it is (keys the game does not know take any text).
std::optional<std::string> TitleDataValueProblem(std::string_view key, std::string_view value);

std::map<std::string, std::string> ReadTitleData(soci::session& sql);
std::optional<std::string> ReadTitleDataValue(soci::session& sql, const std::string& key);
void WriteTitleDataValue(soci::session& sql, const std::string& key, const std::string& value);

// Adds a news item and returns its id. body is the news JSON (one text per language).
std::string AddTitleNews(soci::session& sql, const std::string& title, const std::string& body);

}  // namespace services::backend
