// "GetStats": the statistics of any player, with the player's leaderboard
// position as "pos". Argument {"stats": [names], "userId": id}, both optional
// (all four statistics, the caller); answers {"Statistics": [{"StatisticName",
// "Value"}, ...]} in the order asked, "pos" last unless asked elsewhere.
#include <algorithm>

#include "services/backend/Scripts/Scripts.h"
#include "services/backend/Statistics.h"

namespace services::backend {

namespace {

constexpr std::size_t kMaxPlayerIdLength = 64;
// The limit is checked on the list as sent, so repeated names count towards it. The error text in
// NamesAsked spells out the 16 and has to change with it.
constexpr std::size_t kMaxNamesAsked = 16;

// Starts from the full default list, which is returned as it is when "stats" is missing or null.
// An empty list is a different request: it returns no names, so GetStats answers the position
// alone.
std::vector<std::string> NamesAsked(const nlohmann::json& argument) {
    std::vector<std::string> names(kStatisticNames.begin(), kStatisticNames.end());
    const auto stats = argument.find("stats");
    if (stats == argument.end() || stats->is_null()) return names;
    if (!stats->is_array() || stats->size() > kMaxNamesAsked ||
        !std::all_of(stats->begin(), stats->end(), [](const nlohmann::json& name) { return name.is_string(); }))
        throw ApiError(ErrorCode::InvalidRequest, "field \"stats\" must be a list of at most 16 statistic names");
    names.clear();
    for (const auto& name : *stats) {
        const auto& text = name.get_ref<const std::string&>();
        // The probe only serves to ask StatisticNamed whether the name exists; its values are
        // never used. The position is let through separately because GetStats computes it instead
        // of reading it from the record.
        PlayerStatistics probe;
        if (text != kPositionStatistic && !StatisticNamed(probe, text))
            throw ScriptFailure("UnknownStatistic", "no statistic is named \"" + text.substr(0, 64) + "\"");
        // Keeps the first place of a repeated name: asking for A, B, A answers A, B.
        if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(text);
    }
    return names;
}

}  // namespace

nlohmann::json GetStats(Call& call, const nlohmann::json& argument, soci::session& sql) {
    std::vector<std::string> names = NamesAsked(argument);
    const std::string playerId = OptionalString(argument, "userId", kMaxPlayerIdLength).value_or(call.playerId);
    auto statistics = ReadStatistics(sql, playerId);
    if (!statistics) throw ScriptFailure("PlayerNotFound", "no player has this id");
    if (std::find(names.begin(), names.end(), kPositionStatistic) == names.end()) names.emplace_back(kPositionStatistic);
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& name : names) {
        // The dereference relies on NamesAsked having refused unknown names, and on StatisticNamed
        // knowing every entry of kStatisticNames.
        const std::int64_t value = name == kPositionStatistic ? LeaderboardPosition(sql, playerId, statistics->rank)
                                                              : *StatisticNamed(*statistics, name);
        list.push_back({{"StatisticName", name}, {"Value", value}});
    }
    return {{"Statistics", list}};
}

}  // namespace services::backend
