// "GetFacebookLikeReward": the coins (title data "like_reward") for liking the
// game's page on the social network, once per account. Answers
// {"status", "balance"}: status false, with the balance unchanged, once the
// reward has been paid. The check that the player's linked social account does
// like the page joins this rule when the social network is linked to accounts.
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"

namespace services::backend {

nlohmann::json GetFacebookLikeReward(Call& call, const nlohmann::json&, soci::session& sql) {
    LockRewardsOf(sql, call.playerId);
    int rewarded = 0;
    sql << "SELECT like_rewarded FROM player_rewards WHERE player_id = :p", soci::use(call.playerId), soci::into(rewarded);
    if (rewarded) return {{"status", false}, {"balance", CurrentBalance(sql, call.playerId)}};
    sql << "UPDATE player_rewards SET like_rewarded = 1 WHERE player_id = :p", soci::use(call.playerId);
    const std::int64_t amount = TitleDataAmount(sql, "like_reward", 100);
    return {{"status", true}, {"balance", PayReward(call, sql, amount, "like_reward")}};
}

}  // namespace services::backend
