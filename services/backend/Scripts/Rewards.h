#pragma once
// What the reward scripts share: the per-player row of their rate limits, the
// amounts they read from title data, and the answer of the current balance.
//
// Every reward script first locks its player's row of player_rewards
// (LockRewardsOf), so the reward scripts of one player run one after another
// even on PostgreSQL, where two transactions would otherwise read the same
// state side by side: each then sees everything the one before it committed.
// On SQLite writers take turns anyway.
#include <cstdint>
#include <string>

#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

// The states of a paid match's reward (paid_matches.rewarded).
inline constexpr int kFeeWaitingForReward = 0;
inline constexpr int kFeeRewarded = 1;
// A later fee was paid before this match was rewarded.
inline constexpr int kFeeForfeited = 2;

// The moments a reward was last paid, in unix seconds (0: never).
enum class RewardMoment { AiMatch, StoreVideo, HourlyBonus };

// Makes the player's row when it is missing and locks it until the transaction ends.
void LockRewardsOf(soci::session& sql, const std::string& playerId);

std::int64_t LastRewardAt(soci::session& sql, const std::string& playerId, RewardMoment moment);
void SetLastRewardAt(soci::session& sql, const std::string& playerId, RewardMoment moment, std::int64_t at);

// The title data's whole number under key; fallback when it is absent or not a valid amount.
std::int64_t TitleDataAmount(soci::session& sql, const std::string& key, std::int64_t fallback);
// The same for a key the reward cannot do without: a ScriptFailure "RewardNotSet" when it is unusable.
std::int64_t RequiredTitleDataAmount(soci::session& sql, const std::string& key);

struct HourlyBonusSetting {
    std::int64_t periodSeconds = 0;
    std::int64_t reward = 0;
};
// Title data "hourly_bonus"; a ScriptFailure "HourlyBonusNotSet" when it is absent or malformed.
HourlyBonusSetting ReadHourlyBonusSetting(soci::session& sql);

// The moment from which the player may claim the hourly bonus: a period after the last claim
// (so an operator's change of the period applies at once), or, for a player who never
// claimed, the moment the account was made.
std::int64_t HourlyBonusUnlockTime(soci::session& sql, const std::string& playerId, const HourlyBonusSetting& bonus);

// Pays amount to the player through the ledger and returns the new balance.
std::int64_t PayReward(Call& call, soci::session& sql, std::int64_t amount, const char* reason);

std::int64_t CurrentBalance(soci::session& sql, const std::string& playerId);

}  // namespace services::backend
