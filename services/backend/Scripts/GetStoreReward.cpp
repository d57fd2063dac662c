// "GetStoreReward": the coins of the store's rewarded video (title data
// "reward_value"), paid at most once per video cooldown. The game adds the
// coins to its shown balance before it asks and does not read the answer;
// the answer {"Balance", "BalanceChange"} is there for other clients.
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"

namespace services::backend {

nlohmann::json GetStoreReward(Call& call, const nlohmann::json&, soci::session& sql) {
    const std::int64_t now = NowSeconds();
    LockRewardsOf(sql, call.playerId);
    const std::int64_t last = LastRewardAt(sql, call.playerId, RewardMoment::StoreVideo);
    const std::int64_t wait = last + call.settings.videoCooldownSeconds - now;
    if (last > 0 && wait > 0)
        throw ScriptFailure("VideoCooldown", "the store's video pays once every " +
                                                 std::to_string(call.settings.videoCooldownSeconds) + " seconds; " +
                                                 std::to_string(wait) + " seconds left");
    const std::int64_t amount = RequiredTitleDataAmount(sql, "reward_value");
    SetLastRewardAt(sql, call.playerId, RewardMoment::StoreVideo, now);
    return {{"Balance", PayReward(call, sql, amount, "store_video_reward")}, {"BalanceChange", amount}};
}

}  // namespace services::backend
