// The console's live views: the dashboard's figures, the chat as it goes and
// the operator's announcements, matches, analytics events, the audit log.
#include <map>

#include "protocol/ChatLines.h"
#include "services/chat/ChatServer.h"
#include "services/chat/ChatStore.h"
#include "services/server/ConsoleApi.h"

namespace services::server {

namespace {

constexpr std::int64_t kHour = 3600, kDay = 86400;
constexpr long long kChatLines = 100;
constexpr std::size_t kAuditShown = 200;

// Gives null both when no function is set and when the function answers nullopt, so the page can
// tell "not known here" from a count of 0.
nlohmann::json LiveFigure(const std::function<std::optional<std::int64_t>()>& figure) {
    const auto value = figure ? figure() : std::nullopt;
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Rows counted in buckets of width seconds, the last one holding now: [[bucket start, count], ...]
// oldest first, empty buckets included. table and column are ours, never a client's.
nlohmann::json CountsPer(soci::session& sql, const std::string& table, const std::string& column, std::int64_t now,
                         std::int64_t width, int buckets) {
    std::map<std::int64_t, long long> counts;
    // Rounds down to whole buckets. With now = 100000, width = 3600 and 24 buckets, now lies in
    // bucket 27, so since is (27 - 23) * 3600 = 14400 and the last bucket starts at 97200.
    const std::int64_t since = (now / width - (buckets - 1)) * width;
    // Every bucket starts at 0, because the query returns no row for a bucket in which nothing
    // happened.
    for (int i = 0; i < buckets; ++i) counts[since + i * width] = 0;
    // The names are joined into the text because SQL parameters can stand only for values; since
    // is a value and is bound. Dividing by the width gives a bucket's number, which is multiplied
    // back into its start below: a row at 20000 with width 3600 falls in bucket 5, which starts at
    // 18000.
    soci::rowset<soci::row> rows = (sql.prepare << "SELECT " + column + " / " + std::to_string(width) +
                                                       ", COUNT(*) FROM " + table + " WHERE " + column +
                                                       " >= :s GROUP BY " + column + " / " + std::to_string(width),
                                    soci::use(since));
    for (const soci::row& row : rows) counts[IntegerAt(row, 0) * width] = IntegerAt(row, 1);
    nlohmann::json list = nlohmann::json::array();
    // std::map walks its keys in ascending order, which puts the oldest bucket first without a
    // sort.
    for (const auto& [at, count] : counts) list.push_back({at, count});
    return list;
}

// Puts the live figures and the database's counts into one answer. The live figures are asked for
// before the transaction opens, and the counts and sums are all read inside a single one.
void Dashboard(ConsoleCall& call, Database& db, const ConsoleLiveFigures& live) {
    nlohmann::json answer = {{"playersOnline", LiveFigure(live.playersOnline)},
                             {"matchesRunning", LiveFigure(live.matchesRunning)},
                             {"chatClients", LiveFigure(live.chatClients)},
                             {"now", call.now}};
    db.InTransaction([&](soci::session& sql) {
        answer["registrationsPerHour"] = CountsPer(sql, "accounts", "created_at", call.now, kHour, 24);
        answer["signInsPerHour"] = CountsPer(sql, "sessions", "created_at", call.now, kHour, 24);
        // Today and the 13 days before it, in UTC days: if now falls on day 20000 since the epoch,
        // since is the start of day 19987.
        const std::int64_t since = (call.now / kDay - 13) * kDay;
        nlohmann::json coins = nlohmann::json::array();
        // One row for each day and reason, with gains and spendings summed apart: amounts of 50,
        // -20 and -10 give 50 in and 30 out. The 86400 in the query must stay equal to kDay, which
        // turns the day's number back into a time below.
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT created_at / 86400, reason, "
                            "SUM(CASE WHEN amount > 0 THEN amount ELSE 0 END), "
                            "SUM(CASE WHEN amount < 0 THEN 0 - amount ELSE 0 END) "
                            "FROM ledger WHERE created_at >= :s GROUP BY created_at / 86400, reason "
                            "ORDER BY created_at / 86400, reason",
             soci::use(since));
        for (const soci::row& row : rows)
            coins.push_back({{"day", IntegerAt(row, 0) * kDay},
                             {"source", row.get<std::string>(1)},
                             {"in", IntegerAt(row, 2)},
                             {"out", IntegerAt(row, 3)}});
        answer["coinsPerDay"] = coins;
        // Days without ledger entries are missing from the list, unlike the hourly counts, so the
        // page needs the start of the range as well.
        answer["coinsSince"] = since;
    }, Access::Read);
    call.Answer(answer);
}

// Answers the chat lines after a given seq, so a page can ask again with the last seq it has;
// without the parameter it starts from 0.
void Chat(ConsoleCall& call, Database& db) {
    long long after = 0;
    try {
        after = call.request.HasParam("after") ? std::stoll(call.request.Param("after")) : 0;
    } catch (const std::logic_error&) {
        return call.Refuse(400, "after is a number");
    }
    nlohmann::json lines = nlohmann::json::array();
    db.InTransaction([&](soci::session& sql) {
        // Descending order makes the limit keep the newest lines. If seq runs without gaps up to
        // 300 and after is 50, the answer holds 201 to 300, and 51 to 200 are passed over.
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT seq, player_id, display_name, text, sent_at_ms FROM chat_messages WHERE seq > :a "
                            "ORDER BY seq DESC LIMIT :l",
             soci::use(after), soci::use(kChatLines));
        for (const soci::row& row : rows) {
            const nlohmann::json line = {{"seq", IntegerAt(row, 0)},
                                         {"playerId", row.get<std::string>(1)},
                                         {"displayName", row.get<std::string>(2)},
                                         {"text", protocol::chat::UnescapeText(row.get<std::string>(3))},
                                         {"sentAtMs", IntegerAt(row, 4)}};
            lines.insert(lines.begin(), line);  // newest were read first; the page wants them oldest first
        }
    }, Access::Read);
    call.Answer(lines);
}

void Announce(ConsoleCall& call, Database& db) {
    const auto text = call.Text("text");
    if (!text) return call.Refuse(400, "give the announcement's text");
    // The length limit is the default one of ChatSettings, taken from a freshly made object.
    if (const auto problem = protocol::chat::AnnouncementProblem(*text, chat::ChatSettings{}.maxTextCharacters))
        return call.Refuse(400, *problem);
    const auto id = db.InTransaction([&](soci::session& sql) {
        // Stored first, since its id becomes the audit entry's target; both are written in one
        // transaction, so neither stays without the other.
        const auto announcement = chat::AddAnnouncement(sql, *text, call.now);
        WriteAudit(sql, call.Audit("announce", std::to_string(announcement), "", nlohmann::json(*text).dump(), ""));
        return announcement;
    });
    call.Answer({{"announcementId", id}});
}

// The latest matches the room service recorded, newest first, with their players' names.
constexpr int kRecentMatchesShown = 50;

void Matches(ConsoleCall& call, Database& db, const ConsoleLiveFigures& live) {
    nlohmann::json recent = nlohmann::json::array();
    db.InTransaction([&](soci::session& sql) {
        // The limit sits in the inner query so that it counts matches and not player rows: 50
        // matches of two players give 100 rows. The left join keeps a player who has no account
        // row, with an empty name. The outer query sorts again because a join does not promise to
        // keep the inner order.
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT r.match_id, r.map, r.winner_id, r.score0, r.score1, r.end_reason, r.leaver_id, "
                            "r.move_count, r.ended_at, p.player_id, p.side, COALESCE(a.display_name, '') "
                            "FROM (SELECT * FROM match_results ORDER BY ended_at DESC, match_id LIMIT :n) r "
                            "JOIN match_result_players p ON p.match_id = r.match_id "
                            "LEFT JOIN accounts a ON a.player_id = p.player_id "
                            "ORDER BY r.ended_at DESC, r.match_id, p.side",
             soci::use(kRecentMatchesShown));
        for (const soci::row& row : rows) {
            const std::string id = row.get<std::string>(0);
            // A match comes as one row per player, and a new entry starts when the id changes.
            // This needs a match's rows to be adjacent, which the sort by match_id ensures even
            // for matches that ended in the same second; otherwise one match could be listed
            // twice.
            if (recent.empty() || recent.back()["matchId"] != id)
                recent.push_back({{"matchId", id},
                                  {"map", row.get<std::string>(1)},
                                  {"winnerId", row.get<std::string>(2)},
                                  {"scores", {IntegerAt(row, 3), IntegerAt(row, 4)}},
                                  {"end", row.get<std::string>(5)},
                                  {"leaverId", row.get<std::string>(6)},
                                  {"moves", IntegerAt(row, 7)},
                                  {"endedAt", IntegerAt(row, 8)},
                                  {"players", nlohmann::json::array()}});
            recent.back()["players"].push_back(
                {{"playerId", row.get<std::string>(9)}, {"side", IntegerAt(row, 10)}, {"name", row.get<std::string>(11)}});
        }
    }, Access::Read);
    call.Answer({{"running", LiveFigure(live.matchesRunning)}, {"recent", recent}});
}

// Counts events by name and UTC day over today and the 13 days before. A day on which a name did
// not occur has no entry, so the start of the range goes along in the answer.
void Events(ConsoleCall& call, Database& db) {
    const std::int64_t since = (call.now / kDay - 13) * kDay;
    nlohmann::json counts = nlohmann::json::array();
    db.InTransaction([&](soci::session& sql) {
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT name, received_at / 86400, COUNT(*) FROM events WHERE received_at >= :s "
                            "GROUP BY name, received_at / 86400 ORDER BY name, received_at / 86400",
             soci::use(since));
        for (const soci::row& row : rows)
            counts.push_back(
                {{"name", row.get<std::string>(0)}, {"day", IntegerAt(row, 1) * kDay}, {"count", IntegerAt(row, 2)}});
    }, Access::Read);
    call.Answer({{"since", since}, {"counts", counts}});
}

void Audit(ConsoleCall& call, Database& db) {
    const auto entries =
        db.InTransaction([](soci::session& sql) { return ReadAudit(sql, kAuditShown); }, Access::Read);
    call.Answer(AuditEntriesJson(entries));
}

}  // namespace

std::int64_t IntegerAt(const soci::row& row, std::size_t column) {
    // NULL counts as 0, so callers need no check of their own.
    if (row.get_indicator(column) == soci::i_null) return 0;
    // SOCI's get throws when the requested type is not the column's own, so the value is fetched
    // by its actual type and then converted.
    switch (row.get_properties(column).get_data_type()) {
        case soci::dt_integer: return row.get<int>(column);
        case soci::dt_long_long: return row.get<long long>(column);
        case soci::dt_unsigned_long_long: return static_cast<std::int64_t>(row.get<unsigned long long>(column));
        // The cast drops the fraction, so 2.9 becomes 2.
        case soci::dt_double: return static_cast<std::int64_t>(row.get<double>(column));
        // Reads the leading whole number, so "5.0" gives 5; text that does not begin with a number
        // makes stoll throw.
        case soci::dt_string: return std::stoll(row.get<std::string>(column));
        default: throw std::runtime_error("a column that holds no number");
    }
}

// Turns entries into a list in the order given. Before and after are passed on as the entry holds
// them, so JSON logged there reaches the page as text that it has to parse itself.
nlohmann::json AuditEntriesJson(const std::vector<AuditEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const AuditEntry& e : entries)
        list.push_back({{"atMs", e.atMs},
                        {"operator", e.operatorName},
                        {"action", e.action},
                        {"target", e.target},
                        {"before", e.before},
                        {"after", e.after},
                        {"reason", e.reason}});
    return list;
}

void InstallLiveApi(ConsoleApiRoutes& routes, ConsoleApiContext& context) {
    Database& db = context.db;
    // Copied, with its three functions, into the handlers that need it, so they do not depend on
    // the context staying alive. The database is held by reference and must outlive the routes.
    const ConsoleLiveFigures live = context.live;
    routes.read("/api/dashboard", [&db, live](ConsoleCall& call) { Dashboard(call, db, live); });
    routes.read("/api/chat", [&db](ConsoleCall& call) { Chat(call, db); });
    routes.change("/api/chat/announce", [&db](ConsoleCall& call) { Announce(call, db); });
    routes.read("/api/matches", [&db, live](ConsoleCall& call) { Matches(call, db, live); });
    routes.read("/api/events", [&db](ConsoleCall& call) { Events(call, db); });
    routes.read("/api/audit", [&db](ConsoleCall& call) { Audit(call, db); });
}

}  // namespace services::server
