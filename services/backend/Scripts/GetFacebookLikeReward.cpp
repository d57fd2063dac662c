// "GetFacebookLikeReward": the coins (title data "like_reward") for liking the
// game's page (title data "fb_page_id") on the social network, once per
// account. Only a like of the account's linked identity counts, as the network
// itself answers it (asked before the transaction: PrepareLikeCheck).
// Answers {"status", "balance"}: status false, with the balance unchanged, once
// the reward has been paid, however often it is asked.
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"

namespace services::backend {

nlohmann::json GetFacebookLikeReward(Call& call, const nlohmann::json&, soci::session& sql) {
    LockRewardsOf(sql, call.playerId);
    int rewarded = 0;
    sql << "SELECT like_rewarded FROM player_rewards WHERE player_id = :p", soci::use(call.playerId), soci::into(rewarded);
    if (rewarded) return {{"status", false}, {"balance", CurrentBalance(sql, call.playerId)}};
    if (!call.checked.contains("socialId"))
        throw ScriptFailure("NotLinked", "the account is linked to no social identity");
    const auto liked = call.checked.find("liked");
    if (liked == call.checked.end() || liked->is_null())
        throw ScriptFailure("SocialNetworkUnavailable", "the social network did not answer; try again");
    if (!liked->get<bool>()) throw ScriptFailure("NotLiked", "the linked social identity does not like the game's page");
    sql << "UPDATE player_rewards SET like_rewarded = 1 WHERE player_id = :p", soci::use(call.playerId);
    const std::int64_t amount = TitleDataAmount(sql, "like_reward", 100);
    return {{"status", true}, {"balance", PayReward(call, sql, amount, "like_reward")}};
}

}  // namespace services::backend
