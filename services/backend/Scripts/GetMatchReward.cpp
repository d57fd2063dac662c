// "GetMatchReward": pays the reward of a match that just ended, as
// {"winner": bool, "isAI": bool} describes it (win_reward for a win,
// lose_reward for a lost online match, lose_ai_reward for a lost match against
// the computer, each from title data). Answers {"Balance", "BalanceChange"}.
//
// An online match is paid as the room service recorded it (MatchResults.h):
// the client's "winner" is only a claim, refused (ResultMismatch) when the
// record says otherwise, and a match the room service has not recorded yet is
// refused with MatchNotRecorded, which the client may ask again after. The
// reward is paid only against the player's latest paid online match
// (PayOnlineMatchFee), once (ResultAlreadyClaimed after); a fee paid for a
// match that was never rewarded before the next fee is forfeited, so one
// match cannot be rewarded twice by asking again later. A match its player
// lost by leaving or running out of time pays that player nothing.
//
// Whether a match against the computer was won is the client's word: no
// server watched it. What the server knows bounds what the word can earn:
// - a match against the computer costs nothing, so its reward is paid at most
//   once per minimum match length: asking faster than matches can be played
//   earns nothing.
#include "services/backend/MatchResults.h"
#include "services/backend/Scripts/Rewards.h"
#include "services/backend/Scripts/Scripts.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

// Marks the latest paid online match as rewarded, once its recorded result agrees with the
// claim, and returns its id. A fee forfeits the ones before it, so at most one waits; rows
// stored before that rule may hold several, of which the newest is taken and the rest
// forfeited, so they too pay once in all.
std::string ClaimPaidMatch(Call& call, soci::session& sql, bool claimedWin, const std::optional<std::string>& named) {
    const auto latest = LatestPaidMatch(sql, call.playerId);
    if (latest && latest->rewarded == kFeeRewarded)
        throw ApiError(ErrorCode::ResultAlreadyClaimed, "the player's latest online match was rewarded already");
    if (!latest || latest->rewarded != kFeeWaitingForReward)
        throw ScriptFailure("NoPaidMatch", "the player's latest online match has no entry fee paid or was rewarded already");
    const RecordedResult result = ResultOfPaidMatch(sql, call.playerId, *latest, named);
    if (result.won != claimedWin)
        throw ApiError(ErrorCode::ResultMismatch, claimedWin ? "the room service did not record this player's win"
                                                             : "the room service recorded this match as won");
    if (!result.won && result.cancelled)
        throw ApiError(ErrorCode::ResultMismatch, "a match lost by leaving or by time pays nothing");
    sql << "UPDATE paid_matches SET rewarded = :r WHERE match_id = :m", soci::use(kFeeRewarded), soci::use(latest->matchId);
    sql << "UPDATE paid_matches SET rewarded = :f WHERE player_id = :p AND rewarded = :w", soci::use(kFeeForfeited),
        soci::use(call.playerId), soci::use(kFeeWaitingForReward);
    return latest->matchId;
}

void ClaimAiMatch(Call& call, soci::session& sql, std::int64_t now) {
    const std::int64_t last = LastRewardAt(sql, call.playerId, RewardMoment::AiMatch);
    const std::int64_t wait = last + call.settings.minMatchSeconds - now;
    if (last > 0 && wait > 0)
        throw ScriptFailure("MatchTooShort", "a match against the computer pays once every " +
                                                 std::to_string(call.settings.minMatchSeconds) + " seconds; " +
                                                 std::to_string(wait) + " seconds left");
    SetLastRewardAt(sql, call.playerId, RewardMoment::AiMatch, now);
}

}  // namespace

nlohmann::json GetMatchReward(Call& call, const nlohmann::json& argument, soci::session& sql) {
    const bool winner = OptionalBool(argument, "winner", false);
    const bool againstAi = OptionalBool(argument, "isAI", false);
    const auto named = ClaimedMatchId(argument);
    const std::int64_t now = NowSeconds();
    LockRewardsOf(sql, call.playerId);

    std::string matchId;
    if (againstAi) ClaimAiMatch(call, sql, now);
    else matchId = ClaimPaidMatch(call, sql, winner, named);

    const std::int64_t amount = winner      ? TitleDataAmount(sql, "win_reward", 40)
                                : againstAi ? TitleDataAmount(sql, "lose_ai_reward", 5)
                                            : TitleDataAmount(sql, "lose_reward", 25);
    const std::int64_t balance = PayReward(call, sql, amount, againstAi ? "match_reward_ai" : "match_reward_online");

    // Only this reward can still earn the game-over extra coins.
    sql << "UPDATE match_rewards SET extra_state = 2 WHERE player_id = :p AND extra_state = 0", soci::use(call.playerId);
    const std::string rewardId = RandomHex(16);
    const int ai = againstAi ? 1 : 0, won = winner ? 1 : 0;
    const long long paid = amount, at = now;
    sql << "INSERT INTO match_rewards (reward_id, player_id, match_id, against_ai, won, amount, rewarded_at, request_id) "
           "VALUES (:r, :p, :m, :a, :w, :n, :t, :q)",
        soci::use(rewardId), soci::use(call.playerId), soci::use(matchId), soci::use(ai), soci::use(won), soci::use(paid),
        soci::use(at), soci::use(call.requestId);
    return {{"Balance", balance}, {"BalanceChange", amount}};
}

}  // namespace services::backend
