// "GetHourlyBonusUnlockTime" and "GetHourlyBonus": free coins once per period,
// both from title data "hourly_bonus" ({"time": minutes, "reward": coins}), by
// the server's clock only.
//
// The server keeps the moment of the last claim; the next claim opens a
// period later (an operator's change of the period applies at once). A player
// who never claimed may claim from the moment the account was made.
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"

namespace services::backend {

namespace {

std::int64_t UnlockTime(soci::session& sql, const std::string& playerId, const HourlyBonusSetting& bonus) {
    long long last = 0, createdAt = 0;
    soci::indicator claimed = soci::i_null;
    sql << "SELECT r.last_hourly_bonus_at, a.created_at FROM accounts a LEFT JOIN player_rewards r "
           "ON r.player_id = a.player_id WHERE a.player_id = :p",
        soci::use(playerId), soci::into(last, claimed), soci::into(createdAt);
    if (claimed != soci::i_ok || last == 0) return createdAt;
    return last + bonus.periodSeconds;
}

}  // namespace

// Answers {"data": [UNLOCK, NOW]}: decimal texts of unix seconds.
nlohmann::json GetHourlyBonusUnlockTime(Call& call, const nlohmann::json&, soci::session& sql) {
    const HourlyBonusSetting bonus = ReadHourlyBonusSetting(sql);
    const std::int64_t now = NowSeconds();
    const std::int64_t unlock = UnlockTime(sql, call.playerId, bonus);
    return {{"data", nlohmann::json::array({std::to_string(unlock), std::to_string(now)})}};
}

// Answers the new balance (a whole number); refuses a claim before the unlock time.
nlohmann::json GetHourlyBonus(Call& call, const nlohmann::json&, soci::session& sql) {
    const HourlyBonusSetting bonus = ReadHourlyBonusSetting(sql);
    const std::int64_t now = NowSeconds();
    LockRewardsOf(sql, call.playerId);
    const std::int64_t wait = UnlockTime(sql, call.playerId, bonus) - now;
    if (wait > 0) throw ScriptFailure("BonusNotReady", "the next bonus opens in " + std::to_string(wait) + " seconds");
    SetLastRewardAt(sql, call.playerId, RewardMoment::HourlyBonus, now);
    return PayReward(call, sql, bonus.reward, "hourly_bonus");
}

}  // namespace services::backend
