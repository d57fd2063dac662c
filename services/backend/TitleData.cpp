/*
 * Answers the game's requests for settings texts and news, and holds the checks, reads and writes
 * on the title_data and title_news tables behind them. A settings request takes the stored rows,
 * lays the announced service addresses over them and then picks the keys asked for. The small
 * check functions return the text of a problem, or nullopt for a good value, and
 * TitleDataValueProblem chooses among them by key. Writing a value does not run that check, so it
 * has to be made before WriteTitleDataValue is called.
 */
#include "services/backend/TitleData.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

constexpr std::int64_t kMaxNewsCount = 20;

// At most 12 characters, sign included, keep the value far below the limit of long long, so the
// multiply-and-add cannot overflow. "-12" gives -12 and "007" gives 7, while "-", "+5", " 5" and
// "1.0" give nullopt.
std::optional<long long> ParseWhole(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long value = 0;
    bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// A returned text means the value is bad, so callers read a non-empty result as failure. Text that
// is no number gets the same message as a number out of range; both bounds are allowed.
std::optional<std::string> WholeInRange(std::string_view value, long long min, long long max) {
    const auto number = ParseWhole(value);
    if (!number || *number < min || *number > max)
        return "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return std::nullopt;
}

// Walks from dot to dot. For "1.2" the first part is "1" and start moves to 2; no further dot is
// found, so "2" is the last part and the count of 2 passes. "1" fails on the count, and "1." and
// "1..2" fail on an empty part.
std::optional<std::string> DottedVersion(std::string_view value) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const auto dot = value.find('.', start);
        // Without a further dot the length passed is npos, which makes substr take the whole rest.
        const std::string_view part = value.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }))
            return "must be a dotted version of two to four numbers, e.g. 1.2";
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts < 2 || parts > 4) return "must be a dotted version of two to four numbers, e.g. 1.2";
    return std::nullopt;
}

std::optional<std::string> HourlyBonus(std::string_view value) {
    // With exceptions turned off, malformed text gives a discarded value; is_object() is false for
    // it, so it ends in the ordinary problem text instead of a throw.
    const auto json = nlohmann::json::parse(value, nullptr, false);
    // The presence test has to come first, because operator[] on a const JSON object must not be
    // given a missing member. A number written as 5.0 is not an integer here and is refused.
    const auto wholeWithin = [&](const char* member, long long min, long long max) {
        return json.contains(member) && json[member].is_number_integer() && json[member].get<long long>() >= min &&
               json[member].get<long long>() <= max;
    };
    // Bounded so that the period in seconds and a balance plus the reward cannot overflow.
    if (!json.is_object() || !wholeWithin("time", 1, 1000000) || !wholeWithin("reward", 0, 1000000))
        return "must be a JSON object with a whole \"time\" from 1 to 1000000 (minutes) and a whole \"reward\" from 0 "
               "to 1000000";
    return std::nullopt;
}

// Checks only the shape that is read: the color may be any text, an empty "data" list passes, and
// extra members are ignored. Each type is tested before the value is indexed or looped over.
std::optional<std::string> ChatColors(std::string_view value) {
    const auto json = nlohmann::json::parse(value, nullptr, false);
    const char* problem = "must be a JSON object whose \"data\" lists {\"color\": text, \"users\": [ids]}";
    if (!json.is_object() || !json.contains("data") || !json["data"].is_array()) return problem;
    for (const auto& entry : json["data"]) {
        if (!entry.is_object() || !entry.contains("color") || !entry["color"].is_string() || !entry.contains("users") ||
            !entry["users"].is_array())
            return problem;
        for (const auto& user : entry["users"])
            if (!user.is_string()) return problem;
    }
    return std::nullopt;
}

// Splits at the last colon, so a host with colons of its own still leaves the port: "[::1]:7000"
// gives port 7000. The host only has to be non-empty; ":7000" is refused because its colon stands
// at 0.
std::optional<std::string> HostAndPort(std::string_view value) {
    const auto colon = value.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || WholeInRange(value.substr(colon + 1), 1, 65535))
        return "must be HOST:PORT with a port from 1 to 65535";
    return std::nullopt;
}

nlohmann::json GetTitleData(Call& call, soci::session& sql) {
    nlohmann::json data = nlohmann::json::object();
    auto all = ReadTitleData(sql);
    // A service running beside this back-end is where it runs, whatever an older stored value says.
    for (auto& [key, value] : call.settings.servicePorts->Announced(call.origin)) all[key] = std::move(value);
    // An absent or null "keys" gives every value, while an empty list gives none. A key that does
    // not exist is left out of the answer rather than refused, so the caller has to expect gaps.
    if (const auto it = call.body.find("keys"); it != call.body.end() && !it->is_null()) {
        if (!it->is_array()) throw ApiError(ErrorCode::InvalidRequest, "field \"keys\" must be a list of texts");
        for (const auto& key : *it) {
            if (!key.is_string()) throw ApiError(ErrorCode::InvalidRequest, "field \"keys\" must be a list of texts");
            if (const auto found = all.find(key.get<std::string>()); found != all.end()) data[found->first] = found->second;
        }
    } else {
        for (const auto& [key, value] : all) data[key] = value;
    }
    return {{"data", data}};
}

nlohmann::json GetTitleNews(Call& call, soci::session& sql) {
    // Without "count" the caller gets one item, the newest.
    const int count = static_cast<int>(OptionalInt(call.body, "count", 1, 1, kMaxNewsCount));
    // The id as second sort key fixes the order of items published in the same second, so the
    // limit cuts the list at the same place on each read.
    soci::rowset<soci::row> rows = (sql.prepare << "SELECT news_id, title, body, published_at FROM title_news "
                                                   "ORDER BY published_at DESC, news_id LIMIT :n",
                                    soci::use(count));
    nlohmann::json news = nlohmann::json::array();
    for (const soci::row& row : rows)
        news.push_back({{"newsId", row.get<std::string>(0)},
                        {"title", row.get<std::string>(1)},
                        {"body", row.get<std::string>(2)},
                        {"timestamp", row.get<long long>(3)}});
    return {{"news", news}};
}

}  // namespace

// Each branch leaves problem empty for a good value, and a key that matches no branch passes with
// any text. A new setting that clients cannot read when malformed needs its own branch here.
std::optional<std::string> TitleDataValueProblem(std::string_view key, std::string_view value) {
    std::optional<std::string> problem;
    if (key == "online") {
        // The lowered copy serves only the comparison: "TRUE" passes, and the caller's value keeps
        // its spelling.
        std::string lower(value);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower != "true" && lower != "false") problem = "must be true or false";
    } else if (key == "online_move_time") {
        problem = WholeInRange(value, 1, 3600);
    } else if (key == "entry_price" || key == "win_reward" || key == "lose_reward" || key == "lose_ai_reward" ||
               key == "reward_value" || key == "like_reward") {
        problem = WholeInRange(value, 0, 1000000);
    } else if (key == "ai_level") {
        problem = WholeInRange(value, 1, 6);
    } else if (key == "min_version") {
        problem = DottedVersion(value);
    } else if (key == "hourly_bonus") {
        problem = HourlyBonus(value);
    } else if (key == "chat_colors") {
        problem = ChatColors(value);
    } else if (key == "chat") {
        problem = HostAndPort(value);
    } else if (key == "fb_page_id") {
        // A page of the social network: an id of 1 to 20 digits, as the network makes them.
        const bool digits = !value.empty() && value.size() <= 20 &&
                            std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
        if (!digits) problem = "must be a page id of 1 to 20 digits";
    }
    // The problem texts start with "must be" so that the key in front completes the sentence, as
    // in "ai_level must be a whole number from 1 to 6".
    if (problem) return std::string(key) + " " + *problem;
    return std::nullopt;
}

std::map<std::string, std::string> ReadTitleData(soci::session& sql) {
    std::map<std::string, std::string> data;
    soci::rowset<soci::row> rows = sql.prepare << "SELECT name, value FROM title_data";
    for (const soci::row& row : rows) data[row.get<std::string>(0)] = row.get<std::string>(1);
    return data;
}

std::optional<std::string> ReadTitleDataValue(soci::session& sql, const std::string& key) {
    std::string value;
    // Starting as null makes a missing row look the same as a NULL value, and both give nullopt. A
    // stored empty text still comes back as a value.
    soci::indicator found = soci::i_null;
    Execute(sql, "SELECT value FROM title_data WHERE name = :k", soci::use(key), soci::into(value, found));
    if (found != soci::i_ok) return std::nullopt;
    return value;
}

// Inserts the key or replaces its value in one statement, which relies on name being unique in
// title_data.
void WriteTitleDataValue(soci::session& sql, const std::string& key, const std::string& value) {
    sql << "INSERT INTO title_data (name, value) VALUES (:k, :v) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        soci::use(key), soci::use(value);
}

// The id is drawn before the insert, so it can be returned without reading the row back. The body
// is stored as given, without being parsed, and the time of the call decides the item's place in
// GetTitleNews.
std::string AddTitleNews(soci::session& sql, const std::string& title, const std::string& body) {
    const std::string id = RandomHex(8);
    const long long now = NowSeconds();
    sql << "INSERT INTO title_news (news_id, title, body, published_at) VALUES (:i, :t, :b, :p)", soci::use(id),
        soci::use(title), soci::use(body), soci::use(now);
    return id;
}

void AddTitleDataOperations(OperationTable& table) {
    table[op::GetTitleData] = {true, Access::Read, GetTitleData};
    table[op::GetTitleNews] = {true, Access::Read, GetTitleNews};
}

}  // namespace services::backend
