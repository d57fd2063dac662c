#pragma once
// The coin wallet as a ledger: every movement of coins is a row (who, amount,
// reason, the request that caused it), and the account's balance column is the
// sum of those rows, changed in the same transaction as each row is written.
//
// MoveCoins checks and changes the balance in one UPDATE, so two requests that
// spend at the same moment cannot both pass a check that only one can afford:
// the database orders them, and the second sees the first one's balance.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

void AddWalletOperations(OperationTable& table);

// Adds delta (negative to take) to the player's balance and writes its ledger row. Returns the
// new balance, or nullopt when the balance would fall below zero or the player does not exist;
// then nothing is written.
std::optional<std::int64_t> MoveCoins(soci::session& sql, const std::string& playerId, std::int64_t delta,
                                      std::string_view reason, const std::string& requestId);

// Writes a ledger row alone: for a caller that sets the balance itself in the same transaction
// (a new account starts with its balance).
void AddLedgerEntry(soci::session& sql, const std::string& playerId, std::int64_t amount, std::string_view reason,
                    const std::string& requestId);

struct LedgerSummary {
    std::int64_t sum = 0;
    std::int64_t entries = 0;
};

LedgerSummary SummarizeLedger(soci::session& sql, const std::string& playerId);

}  // namespace services::backend
