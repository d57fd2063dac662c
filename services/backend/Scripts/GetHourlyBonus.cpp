// "GetHourlyBonus": the free coins of title data "hourly_bonus"
// ({"time": minutes, "reward": coins}), paid only when its period has passed
// since the last claim, by the server's clock. Answers the new balance, a whole
// number; a claim before the unlock time is the script error "BonusNotReady".
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"

namespace services::backend {

nlohmann::json GetHourlyBonus(Call& call, const nlohmann::json&, soci::session& sql) {
    const HourlyBonusSetting bonus = ReadHourlyBonusSetting(sql);
    const std::int64_t now = NowSeconds();
    LockRewardsOf(sql, call.playerId);
    const std::int64_t wait = HourlyBonusUnlockTime(sql, call.playerId, bonus) - now;
    if (wait > 0) throw ScriptFailure("BonusNotReady", "the next bonus opens in " + std::to_string(wait) + " seconds");
    SetLastRewardAt(sql, call.playerId, RewardMoment::HourlyBonus, now);
    return PayReward(call, sql, bonus.reward, "hourly_bonus");
}

}  // namespace services::backend
