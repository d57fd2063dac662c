// "GetHourlyBonusUnlockTime": when the player may next claim the hourly bonus,
// by the server's clock, which the answer carries too so that the game never
// counts down by the device's clock. Answers {"data": [UNLOCK, NOW]}, decimal
// texts of unix seconds; UNLOCK is not after NOW when a claim is open.
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"

namespace services::backend {

nlohmann::json GetHourlyBonusUnlockTime(Call& call, const nlohmann::json&, soci::session& sql) {
    const HourlyBonusSetting bonus = ReadHourlyBonusSetting(sql);
    const std::int64_t now = NowSeconds();
    const std::int64_t unlock = HourlyBonusUnlockTime(sql, call.playerId, bonus);
    return {{"data", nlohmann::json::array({std::to_string(unlock), std::to_string(now)})}};
}

}  // namespace services::backend
