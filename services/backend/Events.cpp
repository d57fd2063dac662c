/*
 * Checks a batch of analytics events sent by a player, stores it with one bulk insert, and counts
 * stored events by name. WriteEvents runs ReadEvent over the entire list first and gathers the
 * results in column vectors, so a refusal at one entry comes before the database is touched.
 * Refuse puts the entry's index, counted from 0, into that error. Two times are kept: the client's
 * own claim, and the server's, which CountEventsByName filters on.
 */
#include "services/backend/Events.h"

#include <algorithm>

#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

// Client times beyond the year 9999 are a bug or a forgery, not a clock that is a little off.
constexpr std::int64_t kMaxEventTime = 253402300799;

struct Event {
    std::string name;
    long long time;
    std::string data;
};

[[noreturn]] void Refuse(std::size_t index, const std::string& what) {
    throw ApiError(ErrorCode::InvalidRequest, "event " + std::to_string(index) + ": " + what);
}

// Letters, digits, "_" and "." (the game names some events "Area.Action").
bool IsEventName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxEventNameLength &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               // Spelled out as ASCII ranges because std::isalnum follows the locale.
               // "Shop.Open_2" passes, "Shop-Open" and a name with a space do not.
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
           });
}

Event ReadEvent(const nlohmann::json& item, std::size_t index) {
    if (!item.is_object()) Refuse(index, "must be an object");
    Event event;
    try {
        event.name = RequireString(item, "name", kMaxEventNameLength);
        // The 0 passed to OptionalInt below is its fallback, so without this check an event with
        // no time would be stored as one from 1970.
        if (!item.contains("time") || item["time"].is_null())
            throw ApiError(ErrorCode::InvalidRequest, "field \"time\" is required");
        event.time = OptionalInt(item, "time", 0, 0, kMaxEventTime);
    } catch (const ApiError& error) {
        Refuse(index, error.what());
    }
    if (!IsEventName(event.name))
        Refuse(index, "a name has 1 to 64 letters, digits, \"_\" or \".\"");
    const auto data = item.find("data");
    if (data == item.end() || data->is_null()) {
        event.data = "{}";
    } else {
        if (!data->is_object()) Refuse(index, "field \"data\" must be an object");
        // The limit applies to the text as dumped, without the sender's spacing: { "a" : 1 }
        // counts as the 7 bytes of {"a":1}.
        event.data = data->dump();
        if (event.data.size() > kMaxEventDataBytes)
            Refuse(index, "field \"data\" is larger than " + std::to_string(kMaxEventDataBytes) + " bytes");
    }
    return event;
}

nlohmann::json WriteEvents(Call& call, soci::session& sql) {
    const auto list = call.body.find("events");
    if (list == call.body.end() || list->is_null()) throw ApiError(ErrorCode::InvalidRequest, "field \"events\" is required");
    if (!list->is_array()) throw ApiError(ErrorCode::InvalidRequest, "field \"events\" must be a list");
    if (list->size() > kMaxEventsPerCall)
        throw ApiError(ErrorCode::InvalidRequest,
                       "at most " + std::to_string(kMaxEventsPerCall) + " events go in one call");
    // Every event is checked before any is stored.
    std::vector<std::string> ids, players, names, data, requests;
    // Entry i of each vector belongs to event i, so each pass of the loop must push to all seven.
    std::vector<long long> times, received;
    const long long now = NowSeconds();
    for (std::size_t i = 0; i < list->size(); ++i) {
        Event event = ReadEvent((*list)[i], i);
        ids.push_back(RandomHex(16));
        players.push_back(call.playerId);
        names.push_back(std::move(event.name));
        times.push_back(event.time);
        received.push_back(now);
        data.push_back(std::move(event.data));
        requests.push_back(call.requestId);
    }
    // SOCI does not bind empty vectors, so an empty list skips the insert and is answered with
    // "accepted": 0.
    if (!ids.empty())
        sql << "INSERT INTO events (event_id, player_id, name, client_time, received_at, data, request_id) "
               "VALUES (:e, :p, :n, :c, :r, :d, :q)",
            soci::use(ids), soci::use(players), soci::use(names), soci::use(times), soci::use(received),
            soci::use(data), soci::use(requests);
    return {{"accepted", ids.size()}};
}

}  // namespace

std::vector<EventCount> CountEventsByName(soci::session& sql, std::int64_t since) {
    const long long from = since;
    std::vector<EventCount> counts;
    EventCount row;
    // Each fetch overwrites row, which is bound by reference; push_back copies it before the next
    // one.
    soci::statement query = (sql.prepare << "SELECT name, COUNT(*) FROM events WHERE received_at >= :s "
                                            "GROUP BY name ORDER BY name",
                             soci::use(from), soci::into(row.name), soci::into(row.count));
    query.execute();
    while (query.fetch()) counts.push_back(row);
    return counts;
}

void AddEventOperations(OperationTable& table) { table[op::WriteEvents] = {true, Access::Write, WriteEvents}; }

}  // namespace services::backend
