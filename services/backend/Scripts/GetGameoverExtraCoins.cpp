// "GetGameoverExtraCoins": the coins a rewarded video on the game-over screen
// earns: as much again as the match just rewarded paid (the server's own
// record of that match decides; a "winner" the client sends that disagrees
// with it is refused with ResultMismatch and pays nothing). Only a
// paid online match earns them: a match against the computer costs nothing,
// and paying its reward twice would make the free match worth more than the
// paid one. Paid once per rewarded match however often it is asked: the game
// may ask twice for one video, so a repeated request is answered with the
// balance and a BalanceChange of 0 rather than an error.
// Answers {"Balance", "BalanceChange"}.
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"

namespace services::backend {

nlohmann::json GetGameoverExtraCoins(Call& call, const nlohmann::json& argument, soci::session& sql) {
    const bool claimedWin = OptionalBool(argument, "winner", false);
    const bool claimed = argument.contains("winner") && !argument["winner"].is_null();
    LockRewardsOf(sql, call.playerId);

    std::string rewardId;
    long long amount = 0;
    int againstAi = 0, won = 0;
    soci::indicator open = soci::i_null;
    sql << "SELECT reward_id, amount, against_ai, won FROM match_rewards WHERE player_id = :p AND extra_state = 0 LIMIT 1",
        soci::use(call.playerId), soci::into(rewardId, open), soci::into(amount), soci::into(againstAi), soci::into(won);
    if (open == soci::i_ok && againstAi != 0)
        throw ScriptFailure("NoPaidOnlineMatch", "the latest rewarded match was not a paid online match");
    if (open != soci::i_ok) {
        long long rewarded = 0;
        sql << "SELECT COUNT(*) FROM match_rewards WHERE player_id = :p", soci::use(call.playerId), soci::into(rewarded);
        if (rewarded == 0) throw ScriptFailure("NoRewardedMatch", "the player has no rewarded match to add coins to");
        return {{"Balance", CurrentBalance(sql, call.playerId)}, {"BalanceChange", 0}};
    }
    // The reward was paid as the room service recorded the match; the claim must say the same.
    if (claimed && claimedWin != (won != 0))
        throw ApiError(ErrorCode::ResultMismatch, claimedWin ? "the rewarded match was not won" : "the rewarded match was won");
    sql << "UPDATE match_rewards SET extra_state = 1 WHERE reward_id = :r", soci::use(rewardId);
    return {{"Balance", PayReward(call, sql, amount, "gameover_extra_coins")}, {"BalanceChange", amount}};
}

}  // namespace services::backend
