// The reward scripts' rules, as a client that is outside anyone's control
// meets them: each reward is paid only as often as its rule allows, a refusal
// changes nothing, and after every request the balance equals its ledger.
//
// Time passes by moving the stored moments of past claims back, so the rules
// are checked near their edges without waiting (a refusal a few seconds
// before the edge, so a slow run that crosses a second still refuses).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "TestBackend.h"
#include "TestSocial.h"
#include "services/backend/TitleData.h"
#include "services/backend/Wallet.h"

namespace services::testing {
namespace {

class RewardScriptsTest : public BackendTest {
protected:
    // The base set-up can skip the test, and a skip does not leave this function by itself.
    // Without the check the sign-in would go on with a backend that may not be there.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        player = backend->SignIn(DeviceId(1));
    }

    // A null argument leaves functionParameter out of the body altogether. The ticket is read from
    // player at the time of the call, so assigning another player redirects all later scripts.
    Answer Script(const std::string& name, const nlohmann::json& argument = nullptr) {
        nlohmann::json body = {{"functionName", name}};
        if (!argument.is_null()) body["functionParameter"] = argument;
        return backend->Call("ExecuteScript", body, player.ticket);
    }

    // One request and what it must lead to: a result holding `expected` (each member equal), or the
    // script error `refusal`; then the balance must be `balance` and agree with the ledger.
    struct Step {
        std::string label;
        std::function<Answer()> run;
        // An object is compared member by member and may leave members out; another value, such as
        // the hourly bonus's 520, must equal the whole result; null accepts whatever came back.
        nlohmann::json expected;
        // Empty means that the script must succeed, in which case expected applies; otherwise
        // expected is not looked at.
        std::string refusal;
        long long balance;
    };

    // A script's refusal is still an HTTP 200, with the error inside the data, so the status is
    // checked the same way for both outcomes. The balance is checked after refusals too. A failed
    // ASSERT leaves Play, skipping its remaining steps, but not the test that called it.
    void Play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.label);
            const Answer answer = step.run();
            ASSERT_EQ(answer.status, 200) << answer.body;
            const nlohmann::json& data = answer.data();
            if (step.refusal.empty()) {
                ASSERT_TRUE(data.contains("functionResult")) << data;
                const nlohmann::json& result = data["functionResult"];
                if (step.expected.is_object()) {
                    for (const auto& [member, value] : step.expected.items()) EXPECT_EQ(result[member], value) << result;
                } else if (!step.expected.is_null()) {
                    EXPECT_EQ(result, step.expected);
                }
            } else {
                EXPECT_FALSE(data.contains("functionResult")) << data;
                EXPECT_EQ(data["error"].value("error", ""), step.refusal) << data;
            }
            ExpectBalance(step.balance);
        }
    }

    // Two separate checks: the stored balance against the expected figure, then the sum of the
    // ledger against the balance. Coins paid without a ledger row are caught even when the figure
    // is right.
    void ExpectBalance(long long expected) {
        const auto [balance, ledger] = backend->db().InTransaction([&](soci::session& sql) {
            long long b = 0;
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(player.playerId), soci::into(b);
            return std::pair<long long, long long>(b, backend::SummarizeLedger(sql, player.playerId).sum);
        });
        EXPECT_EQ(balance, expected);
        EXPECT_EQ(ledger, balance) << "the balance disagrees with its ledger";
    }

    // Links the player's account to a new social identity; with liked, that identity likes the game's page.
    void LinkSocialIdentity(const std::string& name, bool liked) {
        // Made on first use and shared by later identities, so a test can link a second player on
        // the same network.
        if (!social) social = std::make_unique<TestSocial>(*backend);
        social->MakeAccount(name);
        const std::string token = social->SignIn(name);
        const Answer linked = backend->Call("LinkFacebookAccount", {{"accessToken", token}}, player.ticket);
        ASSERT_EQ(linked.status, 200) << linked.body;
        // Liking comes after linking and uses the identity's own token. The token is kept below so
        // that a test can add the like later.
        if (liked) social->Like(token);
        socialToken = token;
    }

    // Held by pointer so that a test can destroy it and leave the back-end without its social
    // network.
    std::unique_ptr<TestSocial> social;
    std::string socialToken;

    // Moves the player's last claim of column `seconds` into the past.
    std::function<Answer()> Rewind(const std::string& column, long long seconds) {
        // Column and seconds are captured by copy, because the step runs long after Rewind has
        // returned. Rewinds add up: 25 and then 5 put the claim 30 seconds back.
        return [this, column, seconds] {
            backend->db().InTransaction([&](soci::session& sql) {
                // A column name cannot be a bound parameter, so it is joined into the text; it
                // comes from fixed names in the tests. The values are bound.
                sql << "UPDATE player_rewards SET " + column + " = " + column + " - :s WHERE player_id = :p",
                    soci::use(seconds), soci::use(player.playerId);
            });
            return Script("GetHourlyBonusUnlockTime");  // a harmless request, so the step has an answer
        };
    }

    std::function<Answer()> Call(const std::string& name, const nlohmann::json& argument = nullptr) {
        // Wraps the request instead of sending it, so that the steps of a table run one after
        // another in Play and not while the table is built.
        return [this, name, argument] { return Script(name, argument); };
    }

    static nlohmann::json Match(bool winner, bool ai) { return {{"winner", winner}, {"isAI", ai}}; }

    // The room service records the player's match, won or lost, as it ends on the board.
    std::function<Answer()> Played(bool won) {
        return [this, won] {
            if (won) backend->RecordMatch(player.playerId, "opponent0000");
            else backend->RecordMatch("opponent0000", player.playerId);
            return Script("GetHourlyBonusUnlockTime");  // a harmless request, so the step has an answer
        };
    }

    // The player whose ticket, balance and claims the helpers use. Replacing it switches all of
    // them to another account.
    SignedIn player;
};

TEST_P(RewardScriptsTest, OnlineRewardIsPaidOnlyAgainstTheLatestPaidMatchOnce) {
    // The fees are 40; an online win pays 40, a loss 25.
    const auto ageFees = [this] {
        backend->db().InTransaction([&](soci::session& sql) {
            sql << "UPDATE paid_matches SET paid_at = paid_at - 100 WHERE player_id = :p", soci::use(player.playerId);
        });
        return Script("GetHourlyBonusUnlockTime");
    };
    Play({
        {"a reward without a paid match", Call("GetMatchReward", Match(true, false)), {}, "NoPaidMatch", 500},
        {"the fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 460},
        {"the match is won", Played(true), nullptr, "", 460},
        {"the won match", Call("GetMatchReward", Match(true, false)), {{"Balance", 500}, {"BalanceChange", 40}}, "", 500},
        {"the next fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 460},
        {"the match is lost", Played(false), nullptr, "", 460},
        {"a lost match", Call("GetMatchReward", Match(false, false)), {{"Balance", 485}, {"BalanceChange", 25}}, "", 485},
        // A match left without its reward is forfeited by the next fee.
        {"an abandoned match's fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 445},
        {"time passes", ageFees, nullptr, "", 445},
        {"the fee of the match played", Call("PayOnlineMatchFee"), {{"status", true}}, "", 405},
        {"the match is won", Played(true), nullptr, "", 405},
        {"its reward", Call("GetMatchReward", Match(true, false)), {{"Balance", 445}}, "", 445},
    });
    // The abandoned match's reward, asked now, is the latest match's again.
    EXPECT_EQ(Script("GetMatchReward", Match(true, false)).code(), 1053);
    ExpectBalance(445);
}

// Fees and rewards close together, in turn and all at once: the fees cannot be told apart by
// their time, and still only the latest pays.
TEST_P(RewardScriptsTest, FeesInQuickSuccessionLeaveOnlyTheLatestToBeRewarded) {
    Play({
        {"a fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 460},
        {"a second fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 420},
        {"a third fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 380},
        {"the match is won", Played(true), nullptr, "", 380},
        {"the latest match's reward", Call("GetMatchReward", Match(true, false)), {{"BalanceChange", 40}}, "", 420},
    });
    // Asked again, the one reward is refused.
    for (const bool won : {true, false}) EXPECT_EQ(Script("GetMatchReward", Match(won, false)).code(), 1053);
    ExpectBalance(420);

    // Ten fees (all the balance pays for) at once, then a hundred claims at once.
    const auto burst = [this](int clients, int each, const nlohmann::json& body) {
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&] {
                httplib::Client client("127.0.0.1", backend->port());
                client.set_read_timeout(30, 0);
                for (int n = 0; n < each; ++n)
                    client.Post("/api/ExecuteScript", {{"X-Session-Ticket", player.ticket}}, body.dump(), "application/json");
            });
        for (auto& thread : threads) thread.join();
    };
    burst(10, 1, {{"functionName", "PayOnlineMatchFee"}});
    const long long feesPaid = backend->Count("paid_matches") - 3;
    ASSERT_GT(feesPaid, 0);
    backend->RecordMatch(player.playerId, "opponent0000");
    burst(10, 10, {{"functionName", "GetMatchReward"}, {"functionParameter", Match(true, false)}});
    ExpectBalance(420 - 40 * feesPaid + 40);
    EXPECT_EQ(backend->Count("match_rewards"), 2);
}

TEST_P(RewardScriptsTest, ComputerMatchPaysAtMostOncePerMinimumMatchLength) {
    // The minimum is 30 seconds, counted from the last paid reward. The refusal after 25 seconds
    // does not restart the wait, since 5 more are enough. A win pays 40 and a loss 5, so the
    // balance ends at 545.
    Play({
        {"a won match", Call("GetMatchReward", Match(true, true)), {{"Balance", 540}, {"BalanceChange", 40}}, "", 540},
        {"another at once", Call("GetMatchReward", Match(false, true)), {}, "MatchTooShort", 540},
        {"25 seconds later", Rewind("last_ai_reward_at", 25), nullptr, "", 540},
        {"still too soon", Call("GetMatchReward", Match(true, true)), {}, "MatchTooShort", 540},
        {"30 seconds after the reward", Rewind("last_ai_reward_at", 5), nullptr, "", 540},
        {"a lost match", Call("GetMatchReward", Match(false, true)), {{"Balance", 545}, {"BalanceChange", 5}}, "", 545},
    });
}

TEST_P(RewardScriptsTest, GameoverExtraCoinsArePaidOncePerRewardedOnlineMatch) {
    // The fees are 40; an online win pays 40, a loss 25, a match against the computer 40 or 5.
    Play({
        {"before any reward", Call("GetGameoverExtraCoins", {{"winner", true}}), {}, "NoRewardedMatch", 500},
        {"a fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 460},
        {"the match is won", Played(true), nullptr, "", 460},
        {"an online win", Call("GetMatchReward", Match(true, false)), {{"Balance", 500}}, "", 500},
        {"the extra coins", Call("GetGameoverExtraCoins", {{"winner", true}}), {{"Balance", 540}, {"BalanceChange", 40}}, "", 540},
        {"asked again", Call("GetGameoverExtraCoins", {{"winner", true}}), {{"Balance", 540}, {"BalanceChange", 0}}, "", 540},
        {"asked as a loser", Call("GetGameoverExtraCoins", {{"winner", false}}), {{"BalanceChange", 0}}, "", 540},
        // The server's record of the match decides the amount: a claimed win of a lost match is refused.
        {"the next fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 500},
        {"the match is lost", Played(false), nullptr, "", 500},
        {"an online loss", Call("GetMatchReward", Match(false, false)), {{"Balance", 525}}, "", 525},
    });
    EXPECT_EQ(Script("GetGameoverExtraCoins", {{"winner", true}}).code(), 1052);
    Play({
        {"its extra coins", Call("GetGameoverExtraCoins", {{"winner", false}}), {{"Balance", 550}, {"BalanceChange", 25}}, "", 550},
    });
}

TEST_P(RewardScriptsTest, GameoverExtraCoinsAreRefusedAfterAComputerMatch) {
    Play({
        {"a won computer match", Call("GetMatchReward", Match(true, true)), {{"Balance", 540}}, "", 540},
        {"its extra coins", Call("GetGameoverExtraCoins", {{"winner", true}}), {}, "NoPaidOnlineMatch", 540},
        // A computer match rewarded after an online one ends the online match's chance too.
        {"a fee", Call("PayOnlineMatchFee"), {{"status", true}}, "", 500},
        {"the match is won", Played(true), nullptr, "", 500},
        {"an online win", Call("GetMatchReward", Match(true, false)), {{"Balance", 540}}, "", 540},
        {"time passes", Rewind("last_ai_reward_at", 30), nullptr, "", 540},
        {"a later computer win", Call("GetMatchReward", Match(true, true)), {{"Balance", 580}}, "", 580},
        {"extra coins asked now", Call("GetGameoverExtraCoins", {{"winner", true}}), {}, "NoPaidOnlineMatch", 580},
    });
}

TEST_P(RewardScriptsTest, StoreVideoPaysAtMostOncePerCooldown) {
    // The cooldown is 120 seconds: 115 are refused, and the 5 added next open it. The refusal in
    // between does not start it anew, and both videos pay 20.
    Play({
        {"the video", Call("GetStoreReward"), {{"Balance", 520}, {"BalanceChange", 20}}, "", 520},
        {"another at once", Call("GetStoreReward"), {}, "VideoCooldown", 520},
        {"115 seconds later", Rewind("last_store_reward_at", 115), nullptr, "", 520},
        {"still cooling down", Call("GetStoreReward"), {}, "VideoCooldown", 520},
        {"the cooldown is over", Rewind("last_store_reward_at", 5), nullptr, "", 520},
        {"the next video", Call("GetStoreReward"), {{"Balance", 540}}, "", 540},
    });
}

TEST_P(RewardScriptsTest, HourlyBonusOpensOnlyWhenItsPeriodHasPassedByTheServersClock) {
    // The script answers with two numbers written as texts, the unlock time first and the server's
    // current time second. Comparing those two keeps the test's own clock out of it.
    const auto unlockTime = [this] {
        const Answer answer = Script("GetHourlyBonusUnlockTime");
        const auto& data = answer.data()["functionResult"]["data"];
        EXPECT_TRUE(data.is_array() && data.size() == 2 && data[0].is_string() && data[1].is_string()) << data;
        return std::pair<long long, long long>(std::stoll(data[0].get<std::string>()), std::stoll(data[1].get<std::string>()));
    };
    const auto [neverClaimed, now] = unlockTime();
    EXPECT_LE(neverClaimed, now) << "a new player can claim at once";

    // This script's result is a bare number, the new balance, and not an object with members.
    Play({
        {"the first bonus", Call("GetHourlyBonus"), 520, "", 520},
        {"a claim before its time", Call("GetHourlyBonus"), {}, "BonusNotReady", 520},
    });
    // Right after a claim the wait is close to 3600 seconds. The lower bound leaves ten seconds
    // for a slow run between the claim and this question.
    const auto [unlock, later] = unlockTime();
    EXPECT_GE(unlock - later, 3590);
    EXPECT_LE(unlock - later, 3600);

    // An operator's new period applies at once.
    backend->db().InTransaction([](soci::session& sql) {
        // The time is in minutes, so 2 means the 120 seconds checked below. The reward of 7 is
        // what later turns 520 into 527.
        backend::WriteTitleDataValue(sql, "hourly_bonus", R"({"time":2,"reward":7})");
    });
    // The claim was made under the old period, yet the wait shrinks at once: the unlock time
    // follows the current setting and was not fixed when the bonus was claimed.
    const auto [shortUnlock, shortNow] = unlockTime();
    EXPECT_LE(shortUnlock - shortNow, 120);
    // Two rewinds of 60 seconds make up the new period. After the first, about a minute is left,
    // so the refusal does not depend on how fast the test runs.
    Play({
        {"a minute later", Rewind("last_hourly_bonus_at", 60), nullptr, "", 520},
        {"still early", Call("GetHourlyBonus"), {}, "BonusNotReady", 520},
        {"the period has passed", Rewind("last_hourly_bonus_at", 60), nullptr, "", 520},
        {"the next bonus", Call("GetHourlyBonus"), 527, "", 527},
    });
}

TEST_P(RewardScriptsTest, LikeRewardIsPaidOncePerAccountAndOnlyForTheLinkedIdentitysLike) {
    // The checks come in stages: no link gives NotLinked, a link without the like gives NotLiked,
    // and neither pays.
    Play({{"no identity linked", Call("GetFacebookLikeReward"), {}, "NotLinked", 500}});
    LinkSocialIdentity("Liker", false);
    Play({{"linked, not liked yet", Call("GetFacebookLikeReward"), {}, "NotLiked", 500}});
    social->Like(socialToken);
    // The like pays 100 on top of 500. Repeats succeed with status false and an unchanged balance,
    // so a client can ask again without handling an error.
    Play({
        {"the like", Call("GetFacebookLikeReward"), {{"status", true}, {"balance", 600}}, "", 600},
        {"asked again", Call("GetFacebookLikeReward"), {{"status", false}, {"balance", 600}}, "", 600},
        {"and again", Call("GetFacebookLikeReward"), {{"status", false}, {"balance", 600}}, "", 600},
    });
    // Another account has its own once, for its own identity's like.
    player = backend->SignIn(DeviceId(2));
    // Links a second identity on the same network to the new player, whose balance starts again
    // from 500. The first player's claim must not use up this one.
    LinkSocialIdentity("Other", true);
    Play({{"another player's like", Call("GetFacebookLikeReward"), {{"status", true}, {"balance", 600}}, "", 600}});
}

TEST_P(RewardScriptsTest, LikeRewardWaitsWhenTheSocialNetworkDoesNotAnswer) {
    // The link and the like are both in place, so the lost network is the sole reason left for a
    // refusal.
    LinkSocialIdentity("Liker", true);
    social.reset();  // the network is gone; the back-end still knows the link
    Play({{"no network", Call("GetFacebookLikeReward"), {}, "SocialNetworkUnavailable", 500}});
}

TEST_P(RewardScriptsTest, MissingRewardSettingsAreScriptErrorsThatChangeNothing) {
    backend->db().InTransaction([](soci::session& sql) {
        // Removes the settings the scripts read: reward_value for the video, hourly_bonus for both
        // the bonus and its unlock time.
        sql << "DELETE FROM title_data WHERE name IN ('reward_value', 'hourly_bonus')";
    });
    Play({
        {"the video", Call("GetStoreReward"), {}, "RewardNotSet", 500},
        {"the bonus", Call("GetHourlyBonus"), {}, "HourlyBonusNotSet", 500},
        {"its unlock time", Call("GetHourlyBonusUnlockTime"), {}, "HourlyBonusNotSet", 500},
        // The refused video did not start its cooldown.
        {"the video, set again", [this] {
             // The setting is written when the step runs, after the three refusals. The video then
             // pays the new 15 at once, giving 515; a cooldown begun by the refused attempt would
             // have stopped it.
             backend->db().InTransaction([](soci::session& sql) { backend::WriteTitleDataValue(sql, "reward_value", "15"); });
             return Script("GetStoreReward");
         }, {{"Balance", 515}}, "", 515},
    });
}

TEST_P(RewardScriptsTest, MalformedArgumentsAreRefusedAsRequests) {
    // Values that resemble a flag, such as "yes", 1 and "true", are not converted. The whole
    // request gets 400, unlike a rule's refusal, which is a 200 with a script error.
    const struct {
        const char* script;
        nlohmann::json argument;
    } cases[] = {
        {"GetMatchReward", {{"winner", "yes"}, {"isAI", true}}},
        {"GetMatchReward", {{"winner", true}, {"isAI", 1}}},
        {"GetGameoverExtraCoins", {{"winner", "true"}}},
    };
    for (const auto& c : cases) {
        const Answer answer = Script(c.script, c.argument);
        EXPECT_EQ(answer.status, 400) << c.script << " " << c.argument;
        EXPECT_EQ(answer.code(), 1000) << answer.body;
    }
    ExpectBalance(500);
    // Shows that no match was recorded as rewarded either, which the balance alone would not
    // reveal.
    EXPECT_EQ(backend->Count("match_rewards"), 0);
}

TEST_P(RewardScriptsTest, SimultaneousClaimsOfOneRewardPayOnce) {
    LinkSocialIdentity("Liker", true);
    ASSERT_EQ(Script("PayOnlineMatchFee").data()["functionResult"]["status"], true);
    backend->RecordMatch(player.playerId, "opponent0000");
    constexpr int kClients = 8;
    const std::vector<std::pair<std::string, nlohmann::json>> claims = {
        {"GetMatchReward", Match(true, false)}, {"GetMatchReward", Match(true, true)}, {"GetStoreReward", nullptr},
        {"GetHourlyBonus", nullptr},           {"GetFacebookLikeReward", nullptr},
    };
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", backend->port());
            client.set_read_timeout(30, 0);
            for (const auto& [name, argument] : claims) {
                nlohmann::json body = {{"functionName", name}};
                if (!argument.is_null()) body["functionParameter"] = argument;
                const auto result = client.Post("/api/ExecuteScript", {{"X-Session-Ticket", player.ticket}}, body.dump(),
                                                "application/json");
                // A second claim of the one online reward is refused as a request (409).
                if (result && (result->status == 200 || result->status == 409)) ++answered;
            }
        });
    for (auto& client : clients) client.join();
    // Debian's httplib may drop a connection of a burst before reading it; that loses an answer, never a coin.
    EXPECT_GE(answered, kClients * static_cast<int>(claims.size()) - 2);
    // 460 after the fee; then once each: online win 40, computer win 40, video 20, bonus 20, like 100.
    ExpectBalance(460 + 40 + 40 + 20 + 20 + 100);
    EXPECT_EQ(backend->Count("match_rewards"), 2);
}

// Runs every test of this fixture once per storage, so the rules, the simultaneous claims
// included, must hold on both databases.
INSTANTIATE_TEST_SUITE_P(Storage, RewardScriptsTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
