/*
 * Keeps the per-player moments of paid rewards, turns title data into amounts and pays coins
 * through MoveCoins. A reward script calls LockRewardsOf first, then reads the last moment,
 * decides, stores the new moment and pays, so two claims of one player cannot both pass the same
 * check. The lock also makes sure the row exists, which the plain UPDATE in SetLastRewardAt relies
 * on. Title data is tested with TitleDataValueProblem before it is converted or parsed.
 */
#include "services/backend/Scripts/Rewards.h"

#include "services/backend/Accounts.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/backend/TitleData.h"
#include "services/backend/Wallet.h"

namespace services::backend {

namespace {

// Column names come only from here, never from a request.
const char* ColumnOf(RewardMoment moment) {
    switch (moment) {
        case RewardMoment::AiMatch: return "last_ai_reward_at";
        case RewardMoment::StoreVideo: return "last_store_reward_at";
        case RewardMoment::HourlyBonus: return "last_hourly_bonus_at";
    }
    // Reached only by a value outside the enumerators; the caller still gets the name of an
    // existing column.
    return "last_ai_reward_at";
}

}  // namespace

void LockRewardsOf(soci::session& sql, const std::string& playerId) {
    // The row is made if missing; the write that changes nothing still takes the row's lock.
    Execute(sql,
            "INSERT INTO player_rewards (player_id) VALUES (:p) "
            "ON CONFLICT (player_id) DO UPDATE SET like_rewarded = player_rewards.like_rewarded",
            soci::use(playerId));
}

// The result stays 0 when the player has no row, which callers take as never paid.
std::int64_t LastRewardAt(soci::session& sql, const std::string& playerId, RewardMoment moment) {
    long long at = 0;
    sql << std::string("SELECT ") + ColumnOf(moment) + " FROM player_rewards WHERE player_id = :p", soci::use(playerId),
        soci::into(at);
    return at;
}

void SetLastRewardAt(soci::session& sql, const std::string& playerId, RewardMoment moment, std::int64_t at) {
    const long long value = at;
    // Changes nothing when the row is missing, so LockRewardsOf has to run earlier in the same
    // transaction.
    sql << std::string("UPDATE player_rewards SET ") + ColumnOf(moment) + " = :t WHERE player_id = :p", soci::use(value),
        soci::use(playerId);
}

std::int64_t TitleDataAmount(soci::session& sql, const std::string& key, std::int64_t fallback) {
    const auto text = ReadTitleDataValue(sql, key);
    // The check comes before std::stoll, which throws on text that is no number; an absent and an
    // invalid value both give the fallback.
    if (!text || TitleDataValueProblem(key, *text)) return fallback;
    return std::stoll(*text);
}

std::int64_t RequiredTitleDataAmount(soci::session& sql, const std::string& key) {
    const auto text = ReadTitleDataValue(sql, key);
    if (!text || TitleDataValueProblem(key, *text))
        throw ScriptFailure("RewardNotSet", "the title data holds no valid " + key);
    return std::stoll(*text);
}

HourlyBonusSetting ReadHourlyBonusSetting(soci::session& sql) {
    const auto text = ReadTitleDataValue(sql, "hourly_bonus");
    if (!text || TitleDataValueProblem("hourly_bonus", *text))
        throw ScriptFailure("HourlyBonusNotSet", "the title data holds no valid hourly_bonus");
    const auto json = nlohmann::json::parse(*text);
    // The setting holds minutes while the clock counts seconds: a time of 90 becomes a period of
    // 5400.
    return {json["time"].get<std::int64_t>() * 60, json["reward"].get<std::int64_t>()};
}

std::int64_t HourlyBonusUnlockTime(soci::session& sql, const std::string& playerId, const HourlyBonusSetting& bonus) {
    long long last = 0, createdAt = 0;
    soci::indicator claimed = soci::i_null;
    sql << "SELECT r.last_hourly_bonus_at, a.created_at FROM accounts a LEFT JOIN player_rewards r "
           "ON r.player_id = a.player_id WHERE a.player_id = :p",
        soci::use(playerId), soci::into(last, claimed), soci::into(createdAt);
    // The LEFT JOIN still yields the account when it has no reward row, and the indicator is then
    // null. A stored 0 counts as never claimed too. With a last claim at 10000 and a period of
    // 3600 the bonus opens at 13600.
    if (claimed != soci::i_ok || last == 0) return createdAt;
    return last + bonus.periodSeconds;
}

std::int64_t PayReward(Call& call, soci::session& sql, std::int64_t amount, const char* reason) {
    const auto balance = MoveCoins(sql, call.playerId, amount, reason, call.requestId);
    // PayOnlineMatchFee takes the same empty result as a fee the player cannot pay; for a reward
    // it is reported as a missing account.
    if (!balance) throw ApiError(ErrorCode::AccountNotFound, "the account no longer exists");
    return *balance;
}

std::int64_t CurrentBalance(soci::session& sql, const std::string& playerId) {
    const auto account = FindAccount(sql, playerId);
    if (!account) throw ApiError(ErrorCode::AccountNotFound, "the account no longer exists");
    return account->balance;
}

}  // namespace services::backend
