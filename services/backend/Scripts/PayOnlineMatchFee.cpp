// "PayOnlineMatchFee": takes the entry fee of an online match and records the
// match as paid, so that its reward and its statistics can later be claimed
// once each. Answers {"status", "balance"}: status false (and the unchanged
// balance) when the player cannot pay.
//
// A new fee forfeits every fee before it that was not rewarded: only the
// latest paid match can be rewarded. Fees of one second cannot be told apart
// by their time, so the rule is written into the rows, under the lock the
// reward scripts take, rather than read from the times later.
#include "services/backend/Accounts.h"
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/backend/TitleData.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

nlohmann::json PayOnlineMatchFee(Call& call, const nlohmann::json&, soci::session& sql) {
    const auto priceText = ReadTitleDataValue(sql, "entry_price");
    if (!priceText || TitleDataValueProblem("entry_price", *priceText))
        throw ScriptFailure("EntryPriceNotSet", "the title data holds no valid entry_price");
    const std::int64_t price = std::stoll(*priceText);
    // Before the balance's row, in the order the reward scripts lock them.
    LockRewardsOf(sql, call.playerId);

    const auto balance = MoveCoins(sql, call.playerId, -price, "online_match_fee", call.requestId);
    if (!balance) {
        const auto account = FindAccount(sql, call.playerId);
        return {{"status", false}, {"balance", account ? account->balance : 0}};
    }
    Execute(sql, "UPDATE paid_matches SET rewarded = :f WHERE player_id = :p AND rewarded = :w", soci::use(kFeeForfeited),
            soci::use(call.playerId), soci::use(kFeeWaitingForReward));
    // A new match ends the game-over screen of the one before: its extra coins can no longer be
    // asked for, so a match whose own reward is refused never earns those of an earlier one.
    Execute(sql, "UPDATE match_rewards SET extra_state = 2 WHERE player_id = :p AND extra_state = 0", soci::use(call.playerId));
    const std::string matchId = RandomHex(16);
    const long long fee = price;
    const long long now = NowSeconds();
    Execute(sql, "INSERT INTO paid_matches (match_id, player_id, fee, paid_at, request_id) VALUES (:m, :p, :f, :t, :r)",
            soci::use(matchId), soci::use(call.playerId), soci::use(fee), soci::use(now), soci::use(call.requestId));
    return {{"status", true}, {"balance", *balance}};
}

}  // namespace services::backend
