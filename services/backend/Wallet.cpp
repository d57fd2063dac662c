/*
 * Changes player balances in SQL, writes the ledger rows behind them, and serves a read operation
 * that returns the balance together with the inventory. MoveCoins takes one of two routes: on
 * PostgreSQL the update and the ledger insert are one statement, elsewhere they are two, the
 * second through AddLedgerEntry. Balance and ledger record the same coins separately, so both
 * writes belong in one transaction of the caller's. SummarizeLedger gives the ledger's side of
 * that pair.
 */
#include "services/backend/Wallet.h"

#include "services/backend/Accounts.h"
#include "services/backend/Catalog.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

// The one currency, by the code the game reads.
constexpr const char* kCoins = "CO";

nlohmann::json GetUserInventory(Call& call, soci::session& sql) {
    const auto account = FindAccount(sql, call.playerId);
    if (!account) throw ApiError(ErrorCode::AccountNotFound, "the account no longer exists");
    return {{"virtualCurrency", {{kCoins, account->balance}}}, {"inventory", InventoryOf(sql, call.playerId)}};
}

}  // namespace

// The guard sits in the UPDATE's WHERE clause, so the database judges and changes the balance
// together. With a balance of 30, a delta of -30 leaves 0 and passes; -50 would leave -20, so no
// row matches and the result is nullopt.
std::optional<std::int64_t> MoveCoins(soci::session& sql, const std::string& playerId, std::int64_t delta,
                                      std::string_view reason, const std::string& requestId) {
    const long long change = delta;
    long long balance = 0;
    soci::indicator updated = soci::i_null;
    if (sql.get_backend_name() == "postgresql") {
        // The check, the change and the ledger row in one statement: one round trip.
        const std::string entryId = RandomHex(16);
        const std::string why(reason);
        const long long now = NowSeconds();
        // The insert selects from moved, so an update that matched no row adds no ledger row
        // either. PostgreSQL completes the insert even though the final SELECT reads only moved.
        const Executed moved = Execute(
            sql,
            "WITH moved AS (UPDATE accounts SET balance = balance + :delta WHERE player_id = :p "
            "AND balance + :check >= 0 RETURNING player_id, balance), "
            "entry AS (INSERT INTO ledger (entry_id, player_id, amount, reason, request_id, created_at) "
            "SELECT :e, player_id, CAST(:a AS BIGINT), :r, :q, CAST(:t AS BIGINT) FROM moved) "
            "SELECT balance FROM moved",
            soci::use(change), soci::use(playerId), soci::use(change), soci::use(entryId), soci::use(change),
            soci::use(why), soci::use(requestId), soci::use(now), soci::into(balance, updated));
        if (!moved.gotData || updated != soci::i_ok) return std::nullopt;
        return balance;
    }
    const Executed moved = Execute(sql,
                                   "UPDATE accounts SET balance = balance + :delta WHERE player_id = :p "
                                   "AND balance + :check >= 0 RETURNING balance",
                                   soci::use(change), soci::use(playerId), soci::use(change), soci::into(balance, updated));
    if (!moved.gotData || updated != soci::i_ok) return std::nullopt;
    // A separate statement on this route: if it throws, only a rollback by the caller undoes the
    // balance change above.
    AddLedgerEntry(sql, playerId, delta, reason, requestId);
    return balance;
}

void AddLedgerEntry(soci::session& sql, const std::string& playerId, std::int64_t amount, std::string_view reason,
                    const std::string& requestId) {
    const std::string entryId = RandomHex(16);
    const std::string why(reason);
    const long long value = amount;
    const long long now = NowSeconds();
    Execute(sql,
            "INSERT INTO ledger (entry_id, player_id, amount, reason, request_id, created_at) "
            "VALUES (:e, :p, :a, :r, :q, :t)",
            soci::use(entryId), soci::use(playerId), soci::use(value), soci::use(why), soci::use(requestId),
            soci::use(now));
}

LedgerSummary SummarizeLedger(soci::session& sql, const std::string& playerId) {
    long long sum = 0, entries = 0;
    // SUM over no rows is NULL while COUNT is 0; the indicator lets a player without entries come
    // out as a sum of 0.
    soci::indicator sumPresent = soci::i_null;
    sql << "SELECT SUM(amount), COUNT(*) FROM ledger WHERE player_id = :p", soci::use(playerId),
        soci::into(sum, sumPresent), soci::into(entries);
    return {sumPresent == soci::i_ok ? sum : 0, entries};
}

void AddWalletOperations(OperationTable& table) { table[op::GetUserInventory] = {true, Access::Read, GetUserInventory}; }

}  // namespace services::backend
