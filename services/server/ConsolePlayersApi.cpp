// The console's players: search, a player's whole record, ban and unban, and
// coins granted or taken through the ledger.
#include "services/backend/Accounts.h"
#include "services/backend/Wallet.h"
#include "services/chat/ChatStore.h"
#include "services/common/Crypto.h"
#include "services/server/ConsoleApi.h"
#include "services/server/OperatorActions.h"

namespace services::server {

namespace {

constexpr long long kSearchLimit = 50;
constexpr long long kLedgerRows = 200;
// The longest mute is 43200 minutes, or 30 days. Mute checks this before it multiplies by 60, so
// the seconds added to now never pass 2592000.
constexpr long long kMaxMuteMinutes = 30 * 24 * 60;

// A LIKE pattern that matches text anywhere, with the pattern's own characters taken literally.
std::string ContainsPattern(const std::string& text) {
    // Text such as 50%_a becomes %50\%\_a%. The backslash escapes only because the query in Search
    // names it in its ESCAPE clause, so the two must change together.
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

void Search(ConsoleCall& call, Database& db) {
    const std::string query = call.request.Param("q");
    // The size is in bytes. A whole player id still fits, since the routes below take ids of up to
    // 64 characters.
    if (query.empty() || query.size() > 64) return call.Refuse(400, "search for 1 to 64 characters of an id or a name");
    const std::string pattern = ContainsPattern(query);
    nlohmann::json found = nlohmann::json::array();
    db.InTransaction([&](soci::session& sql) {
        // The id is compared as a whole and the name by pattern. The CASE puts an exact id first,
        // so the limit of 50 cannot cut it off however many newer accounts match by name. The id
        // is bound twice because it stands under two placeholder names.
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT player_id, display_name, banned, balance, created_at FROM accounts "
                            "WHERE player_id = :id OR display_name LIKE :p ESCAPE '\\' "
                            "ORDER BY CASE WHEN player_id = :id2 THEN 0 ELSE 1 END, created_at DESC LIMIT :l",
             soci::use(query), soci::use(pattern), soci::use(query), soci::use(kSearchLimit));
        // A soci rowset fetches while it is walked, so the rows are turned into JSON here, before
        // the transaction ends.
        for (const soci::row& row : rows)
            found.push_back({{"playerId", row.get<std::string>(0)},
                             {"displayName", row.get<std::string>(1)},
                             {"banned", IntegerAt(row, 2) != 0},
                             {"balance", IntegerAt(row, 3)},
                             {"createdAt", IntegerAt(row, 4)}});
    }, Access::Read);
    call.Answer(found);
}

// Gathers the whole record in one read transaction, so the balance and the ledger's sum shown side
// by side are read together. The lambda only reports whether the player exists, and the answer or
// the 404 is written after the transaction is over.
void Player(ConsoleCall& call, Database& db) {
    // The group of the route's pattern, so it has 1 to 64 characters and is never empty.
    const std::string& id = call.request.matches[1];
    nlohmann::json answer;
    const bool exists = db.InTransaction([&](soci::session& sql) {
        const auto details = ReadPlayerDetails(sql, id);
        if (!details) return false;
        const auto& a = details->account;
        const auto& s = details->statistics;
        // The sum and the count come from SummarizeLedger and not from the rows listed further
        // down, which stop at kLedgerRows.
        const auto ledgerSummary = backend::SummarizeLedger(sql, id);
        answer = {{"playerId", a.playerId},
                  {"displayName", a.displayName},
                  {"avatarUrl", a.avatarUrl},
                  {"createdAt", a.createdAt},
                  {"lastLoginAt", a.lastLoginAt},
                  {"banned", a.banned},
                  {"balance", a.balance},
                  {"ledgerSum", ledgerSummary.sum},
                  {"ledgerEntries", ledgerSummary.entries},
                  {"paidMatches", details->paidMatches},
                  {"scoredMatches", details->scoredMatches},
                  {"items", details->inventory},
                  {"statistics", {{"rank", s.rank}, {"wins", s.wins}, {"loses", s.loses}, {"gamesLeft", s.gamesLeft}}},
                  {"position", details->position}};
        nlohmann::json friends = nlohmann::json::array();
        for (const PlayerRelation& r : details->relations)
            friends.push_back({{"playerId", r.friendId}, {"displayName", r.displayName}, {"status", r.status}});
        answer["friends"] = friends;
        nlohmann::json ledger = nlohmann::json::array();
        // Newest first, with entry_id settling the order of entries made at the same time, so the
        // list and its cut at 200 rows stay the same between two loads.
        soci::rowset<soci::row> rows =
            (sql.prepare << "SELECT created_at, amount, reason, request_id FROM ledger WHERE player_id = :p "
                            "ORDER BY created_at DESC, entry_id LIMIT :l",
             soci::use(id), soci::use(kLedgerRows));
        for (const soci::row& row : rows)
            ledger.push_back({{"at", IntegerAt(row, 0)},
                              {"amount", IntegerAt(row, 1)},
                              {"reason", row.get<std::string>(2)},
                              {"requestId", row.get<std::string>(3)}});
        answer["ledger"] = ledger;
        // A device is kept only as the hash of its id: its start tells two devices apart.
        nlohmann::json devices = nlohmann::json::array();
        soci::rowset<soci::row> deviceRows =
            (sql.prepare << "SELECT device_hash, linked_at FROM devices WHERE player_id = :p ORDER BY linked_at",
             soci::use(id));
        for (const soci::row& row : deviceRows)
            devices.push_back({{"device", row.get<std::string>(0).substr(0, 12)}, {"linkedAt", IntegerAt(row, 1)}});
        answer["devices"] = devices;
        // A player without a chat row counts as not muted, so the rest of the record is still
        // shown.
        const auto chatPlayer = chat::ReadChatPlayers(sql, {id});
        const std::int64_t mutedUntil = chatPlayer.empty() ? 0 : chatPlayer.begin()->second.mutedUntil;
        // A mute that has run out is shown as 0. With now at 1000, an end of 1000 gives 0 and an
        // end of 1001 gives 1001.
        answer["mutedUntil"] = mutedUntil > call.now ? mutedUntil : 0;
        // ReadAudit takes an empty target as every target, so this relies on id never being empty.
        // It shows the newest 50 entries about this player.
        answer["audit"] = AuditEntriesJson(ReadAudit(sql, 50, id));
        return true;
    }, Access::Read);
    if (!exists) return call.Refuse(404, "no player " + id);
    call.Answer(answer);
}

// Writes the refusal itself, so a caller that gets nullopt just returns. The handlers call it
// before they open a transaction, so a change without a reason never reaches the database. A
// missing reason, one that is not a string and an empty one are all refused alike.
std::optional<std::string> CheckedReason(ConsoleCall& call) {
    const auto reason = call.Text("reason");
    if (!reason || reason->empty() || reason->size() > kMaxReasonBytes) {
        call.Refuse(400, "give a reason of 1 to " + std::to_string(kMaxReasonBytes) + " bytes");
        return std::nullopt;
    }
    return reason;
}

void Ban(ConsoleCall& call, Database& db) {
    const std::string& id = call.request.matches[1];
    // Change has already refused a body that is not an object. The presence check comes first, so
    // [] reads only a key that is there.
    if (!call.body.contains("banned") || !call.body["banned"].is_boolean()) return call.Refuse(400, "banned is true or false");
    const bool banned = call.body["banned"].get<bool>();
    const auto reason = CheckedReason(call);
    if (!reason) return;
    // The optional tells a missing player (nullopt) from one who was not banned before (false).
    // Only its presence is tested afterwards.
    const auto before = db.InTransaction([&](soci::session& sql) -> std::optional<bool> {
        const auto account = backend::FindAccount(sql, id);
        if (!account) return std::nullopt;
        backend::SetBanned(sql, id, banned);
        // The audit entry is written in the same transaction as the change, so neither is
        // committed without the other. It takes the old value from the account read before
        // SetBanned. Banning a player who is banned already also leaves an entry.
        WriteAudit(sql, call.Audit(banned ? "ban" : "unban", id, nlohmann::json{{"banned", account->banned}}.dump(),
                                   nlohmann::json{{"banned", banned}}.dump(), *reason));
        return account->banned;
    });
    if (!before) return call.Refuse(404, "no player " + id);
    call.Answer({{"playerId", id}, {"banned", banned}});
}

void Mute(ConsoleCall& call, Database& db) {
    const std::string& id = call.request.matches[1];
    // A JSON 5 passes, while 5.0 and "5" are refused.
    if (!call.body.contains("minutes") || !call.body["minutes"].is_number_integer())
        return call.Refuse(400, "minutes is a whole number");
    const long long minutes = call.body["minutes"].get<long long>();
    if (minutes < 0 || minutes > kMaxMuteMinutes)
        return call.Refuse(400, "a mute lasts 0 (lifted) to " + std::to_string(kMaxMuteMinutes) + " minutes");
    const auto reason = CheckedReason(call);
    if (!reason) return;
    // Counted in seconds from now and not from the end of an earlier mute: 30 minutes gives now +
    // 1800. Zero minutes stores 0, which lifts the mute.
    const std::int64_t until = minutes == 0 ? 0 : call.now + minutes * 60;
    const bool exists = db.InTransaction([&](soci::session& sql) {
        const auto players = chat::ReadChatPlayers(sql, {id});
        // Here a player without a chat row is answered with 404, unlike in Player, because there
        // is no row to set the mute on.
        if (players.empty()) return false;
        const std::int64_t before = players.begin()->second.mutedUntil;
        chat::SetMutedUntil(sql, id, until);
        // The old value follows the rule of Player: a mute that had already run out is logged as
        // 0.
        WriteAudit(sql, call.Audit(minutes == 0 ? "unmute" : "mute", id,
                                   nlohmann::json{{"mutedUntil", before > call.now ? before : 0}}.dump(),
                                   nlohmann::json{{"mutedUntil", until}}.dump(), *reason));
        return true;
    });
    if (!exists) return call.Refuse(404, "no player " + id);
    call.Answer({{"playerId", id}, {"mutedUntil", until}});
}

// Gives coins, or takes them when the number is negative. The range and the reason are checked
// first, then GrantCoins moves the coins and reports one of three results, which are turned into
// an answer only after the transaction.
void Grant(ConsoleCall& call, Database& db) {
    const std::string& id = call.request.matches[1];
    if (!call.body.contains("coins") || !call.body["coins"].is_number_integer())
        return call.Refuse(400, "coins is a whole number");
    const long long coins = call.body["coins"].get<long long>();
    if (const auto problem = GrantProblem(coins)) return call.Refuse(400, *problem);
    const auto reason = CheckedReason(call);
    if (!reason) return;
    // One id goes to the ledger entry, the audit entry and the answer, so an operator can find the
    // same grant in all three.
    const std::string requestId = "console-" + RandomHex(8);
    const auto outcome = db.InTransaction([&](soci::session& sql) {
        const GrantOutcome result = GrantCoins(sql, id, coins, requestId);
        // Only a grant that was carried out is audited. A missing player or a balance that would
        // fall below zero changes nothing and leaves no entry.
        if (result.result == GrantOutcome::Result::Done)
            WriteAudit(sql, call.Audit("grant", id, nlohmann::json{{"balance", result.before}}.dump(),
                                       nlohmann::json{{"balance", result.after}, {"coins", coins}, {"requestId", requestId}}
                                           .dump(),
                                       *reason));
        return result;
    });
    if (outcome.result == GrantOutcome::Result::NoPlayer) return call.Refuse(404, "no player " + id);
    if (outcome.result == GrantOutcome::Result::BelowZero)
        return call.Refuse(409, "the balance of " + id + " cannot go below 0");
    call.Answer({{"playerId", id}, {"balance", outcome.after}, {"requestId", requestId}});
}

}  // namespace

// The handlers keep a reference to the Database and run long after this function has returned, so
// the Database must outlive the routes.
void InstallPlayersApi(ConsoleApiRoutes& routes, ConsoleApiContext& context) {
    Database& db = context.db;
    // The group cannot hold a slash, so a suffix never becomes part of the id:
    // /api/players/ab1/ban gives ab1.
    const std::string player = R"(/api/players/([A-Za-z0-9_-]{1,64}))";
    routes.read("/api/players", [&db](ConsoleCall& call) { Search(call, db); });
    routes.read(player, [&db](ConsoleCall& call) { Player(call, db); });
    // What is installed with change gets the origin, token and role checks of the server before
    // the handler runs. What is installed with read gets only the session check, so a handler that
    // writes belongs here.
    routes.change(player + "/ban", [&db](ConsoleCall& call) { Ban(call, db); });
    routes.change(player + "/grant", [&db](ConsoleCall& call) { Grant(call, db); });
    routes.change(player + "/mute", [&db](ConsoleCall& call) { Mute(call, db); });
}

}  // namespace services::server
