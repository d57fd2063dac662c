// Requests that move coins or items, sent again under the client's request id
// after the answer was lost or while the first is still running: whatever
// arrives, the movement happens once, every copy gets the first answer, and
// the balance equals its ledger.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "RawHttp.h"
#include "TestBackend.h"
#include "TestSocial.h"
#include "services/backend/RequestAnswers.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"

namespace services::testing {
namespace {

// Rewards that pay on every request, so only the request id can stop a second payment.
backend::BackendSettings EverPaying() {
    backend::BackendSettings settings;
    // With both waits at zero, a second payment can't be refused for coming too soon, which would
    // hide a missing check of the request id.
    settings.minMatchSeconds = 0;
    settings.videoCooldownSeconds = 0;
    return settings;
}

// A win against the computer needs no paid fee beforehand and pays 40, so a new player's 500 coins
// become 540. Most sums below build on this.
const nlohmann::json kComputerWin = {{"functionName", "GetMatchReward"},
                                     {"functionParameter", {{"winner", true}, {"isAI", true}}}};

// replayed is true when the server marked the answer as a kept copy of an earlier one.
struct Keyed {
    int status = 0;
    nlohmann::json body;
    bool replayed = false;
};

// Each test gets a fresh back-end on the storage under test and one signed-in player. Send and
// ReadWallet both act for whoever is in the player member.
class RequestRetriesTest : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override {
        backend = std::make_unique<TestBackend>(GetParam(), EverPaying());
        // GTEST_SKIP leaves SetUp here, so nobody is signed in on a back-end that could not start.
        if (backend->skipped()) GTEST_SKIP() << backend->skipReason();
        player = backend->SignIn(DeviceId(1));
    }

    // Sends one operation as the current player; an empty requestId leaves the header out
    // altogether. Each call makes its own client, so several threads can call this at once.
    Keyed Send(const std::string& operation, const nlohmann::json& body, const std::string& requestId) {
        httplib::Client client("127.0.0.1", backend->port());
        httplib::Headers headers = {{backend::kTicketHeader, player.ticket}};
        if (!requestId.empty()) headers.emplace(backend::kClientRequestHeader, requestId);
        const auto result = client.Post(("/api/" + operation).c_str(), headers, body.dump(), "application/json");
        if (!result) {
            // The status of 0 returned here fails the callers' status checks as well.
            ADD_FAILURE() << operation << ": no answer";
            return {};
        }
        return {result->status, nlohmann::json::parse(result->body, nullptr, false),
                result->get_header_value("X-Client-Request-Replayed") == "true"};
    }

    struct Wallet {
        long long balance = 0, ledgerSum = 0, ledgerRows = 0;
    };
    // Reads the stored balance and the sum and number of ledger entries in one transaction, so
    // that a test can hold them against each other.
    Wallet ReadWallet() {
        return backend->db().InTransaction([&](soci::session& sql) {
            Wallet wallet;
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(player.playerId),
                soci::into(wallet.balance);
            const auto ledger = backend::SummarizeLedger(sql, player.playerId);
            wallet.ledgerSum = ledger.sum;
            wallet.ledgerRows = ledger.entries;
            return wallet;
        }, Access::Read);
    }

    // Waits until the ledger holds rows entries (a request the test no longer listens to has run).
    bool LedgerReaches(long long rows) {
        // Polls without sleeping and returns as soon as the count is reached; the 60 seconds only
        // bound a request that never runs.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (ReadWallet().ledgerRows >= rows) return true;
            std::this_thread::yield();
        }
        return false;
    }

    std::unique_ptr<TestBackend> backend;
    SignedIn player;
};

// The client sends its request and the connection breaks before the answer is read; it sends
// the same request again with the same id.
TEST_P(RequestRetriesTest, RetryAfterALostAnswerMovesCoinsOnceAndGetsTheFirstAnswer) {
    struct Case {
        std::string label;
        std::string operation;
        nlohmann::json body;
        // The signed effect on the balance: negative for what the player pays.
        long long change;
    };
    // The cases share one player and run in this order, so the balance goes 500, 540, 560, 520,
    // 460 and covers each payment.
    const std::vector<Case> cases = {
        {"a match reward", "ExecuteScript", kComputerWin, 40},
        {"a store video", "ExecuteScript", {{"functionName", "GetStoreReward"}}, 20},
        {"an online match fee", "ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}, -40},
        {"a purchase", "PurchaseItem", {{"itemId", "icon_smile"}, {"price", 60}, {"currency", "CO"}}, -60},
    };
    int n = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        // Each case needs its own id, as an id already used for another body is refused.
        const std::string id = "retry-" + std::to_string(++n);
        const Wallet before = ReadWallet();
        {
            // The inner scope is what loses the answer: its end destroys the connection, closing
            // the socket before anything was read.
            RawConnection lost(backend->port());
            ASSERT_TRUE(lost.connected());
            ASSERT_TRUE(lost.Send(RawPost("/api/" + each.operation, each.body.dump(),
                                          std::string(backend::kTicketHeader) + ": " + player.ticket + "\r\n" +
                                              backend::kClientRequestHeader + ": " + id + "\r\n")));
        }  // closed before its answer came
        // The retry waits until the first copy's ledger entry is visible. Sent earlier, it could
        // arrive before the first and be the one that runs, and the replay check below would fail.
        ASSERT_TRUE(LedgerReaches(before.ledgerRows + 1));
        const Keyed retry = Send(each.operation, each.body, id);
        ASSERT_EQ(retry.status, 200) << retry.body;
        EXPECT_TRUE(retry.replayed);
        // A third copy shows that answering from the kept answer does not use it up.
        const Keyed again = Send(each.operation, each.body, id);
        EXPECT_EQ(again.body, retry.body);
        const Wallet after = ReadWallet();
        EXPECT_EQ(after.balance, before.balance + each.change);
        EXPECT_EQ(after.ledgerRows, before.ledgerRows + 1);
        EXPECT_EQ(after.ledgerSum, after.balance);
    }
    // The purchase was sent three times, yet the player owns one item.
    const Answer owned = backend->Call("GetUserInventory", {}, player.ticket);
    EXPECT_EQ(owned.data()["inventory"].size(), 1u) << owned.body;
}

TEST_P(RequestRetriesTest, ConcurrentCopiesOfOneRequestPayOnceAndShareItsAnswer) {
    constexpr int kCopies = 8;
    // Sized before the threads start, so each writes only its own element and no lock is needed;
    // the vector is read after all have joined.
    std::vector<Keyed> answers(kCopies);
    std::vector<std::thread> clients;
    for (int i = 0; i < kCopies; ++i)
        clients.emplace_back([&, i] { answers[i] = Send("ExecuteScript", kComputerWin, "one-claim"); });
    for (std::thread& client : clients) client.join();
    int firsts = 0;
    for (const Keyed& answer : answers) {
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body, answers.front().body);
        // Counts the answers not marked as replayed: exactly one copy may have run the script,
        // whichever thread it came from.
        firsts += answer.replayed ? 0 : 1;
    }
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(answers.front().body["data"]["functionResult"]["Balance"], 540);
    const Wallet wallet = ReadWallet();
    EXPECT_EQ(wallet.balance, 540);
    EXPECT_EQ(wallet.ledgerSum, wallet.balance);
}

TEST_P(RequestRetriesTest, DifferentIdsAndRequestsWithoutAnIdPayEachTime) {
    EXPECT_EQ(Send("ExecuteScript", kComputerWin, "first").status, 200);
    EXPECT_EQ(Send("ExecuteScript", kComputerWin, "second").status, 200);
    EXPECT_EQ(Send("ExecuteScript", kComputerWin, "").status, 200);
    EXPECT_EQ(Send("ExecuteScript", kComputerWin, "").status, 200);
    // Another player may use the same id: ids are the client's, one player's each.
    SignedIn other = backend->SignIn(DeviceId(2));
    // Send takes its ticket from player, so the swap makes the second player the sender. Swapping
    // back matters for the balance below, which must be the first player's.
    std::swap(player, other);
    EXPECT_FALSE(Send("ExecuteScript", kComputerWin, "first").replayed);
    std::swap(player, other);
    // Four payments of 40 to the first player give 660; the other player's reward went to its own
    // account.
    EXPECT_EQ(ReadWallet().balance, 500 + 4 * 40);
}

TEST_P(RequestRetriesTest, MalformedOrReusedIdsAreRefusedAndChangeNothing) {
    // Puts "used" on record with a won match, so that the later cases can reuse it for other
    // bodies. It also brings the balance to 540.
    ASSERT_EQ(Send("ExecuteScript", kComputerWin, "used").status, 200);
    struct Case {
        std::string label;
        std::string id;
        nlohmann::json body;
        int status;
        int code;
    };
    // Malformed ids are refused with 400, a known id with a different body with 409. The last case
    // differs from the first request only in winner, so comparing the function names alone would
    // not catch it.
    const std::vector<Case> cases = {
        {"too long", std::string(backend::kMaxClientRequestIdLength + 1, 'a'), kComputerWin, 400, 1000},
        {"a space", "a b", kComputerWin, 400, 1000},
        {"a quote", "a\"b", kComputerWin, 400, 1000},
        {"another request's id", "used", {{"functionName", "GetStoreReward"}}, 409, 1012},
        {"the same script with other fields", "used",
         {{"functionName", "GetMatchReward"}, {"functionParameter", {{"winner", false}, {"isAI", true}}}}, 409, 1012},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        const Keyed answer = Send("ExecuteScript", each.body, each.id);
        EXPECT_EQ(answer.status, each.status) << answer.body;
        EXPECT_EQ(answer.body["error"]["code"], each.code) << answer.body;
    }
    // 500 and the one reward of the first request; no refused case paid.
    EXPECT_EQ(ReadWallet().balance, 540);
    // The longest id admitted works.
    EXPECT_EQ(Send("ExecuteScript", kComputerWin, std::string(backend::kMaxClientRequestIdLength, 'z')).status, 200);
}

// A refused request kept nothing, so the same id runs again once the refusal's cause is gone.
TEST_P(RequestRetriesTest, ARefusedRequestsIdRunsAgainOnItsRetry) {
    // The price of 0 is only a placeholder, replaced by the catalog's. Should the item be missing
    // there, it stays 0 and the check below stops the test.
    const nlohmann::json dear = {{"itemId", "hat_crown"}, {"price", 0}, {"currency", "CO"}};
    const Answer catalog = backend->Call("GetCatalogItems", {}, player.ticket);
    nlohmann::json buy = dear;
    for (const auto& item : catalog.data()["catalog"])
        if (item["ItemId"] == "hat_crown") buy["price"] = item["VirtualCurrencyPrices"]["CO"];
    const long long price = buy["price"];
    ASSERT_GT(price, 0);
    backend->db().InTransaction([&](soci::session& sql) {
        // Leaves the player one coin short: with a price of 800, say, 800 - 1 - 500 adds 299 to
        // the first 500, giving 799. A failed ASSERT inside the lambda leaves only the lambda, not
        // the test.
        ASSERT_TRUE(backend::MoveCoins(sql, player.playerId, price - 1 - 500, "test", "test"));
    });
    EXPECT_EQ(Send("PurchaseItem", buy, "crown").body["error"]["code"], 1023);
    // The missing coin makes the balance equal to the price, so the purchase can succeed and must
    // leave exactly 0.
    backend->db().InTransaction(
        [&](soci::session& sql) { ASSERT_TRUE(backend::MoveCoins(sql, player.playerId, 1, "test", "test")); });
    const Keyed bought = Send("PurchaseItem", buy, "crown");
    EXPECT_EQ(bought.status, 200) << bought.body;
    // Not replayed means the purchase really ran this time, instead of the refusal being repeated.
    EXPECT_FALSE(bought.replayed);
    EXPECT_EQ(ReadWallet().balance, 0);
}

// Once its answer has expired, an id stands for a new request, and the sweep removes the answer.
TEST_P(RequestRetriesTest, AnExpiredAnswerNoLongerStandsForItsRequest) {
    ASSERT_EQ(Send("ExecuteScript", kComputerWin, "old").status, 200);
    // Taken from the running back-end's settings, so the test follows whatever lifetime is
    // configured. Moving created_at back by it expires the answer without waiting.
    const long long lifetime = backend->settings().requestAnswerSeconds;
    backend->db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE request_answers SET created_at = created_at - :l", soci::use(lifetime);
    });
    const Keyed later = Send("ExecuteScript", kComputerWin, "old");
    EXPECT_FALSE(later.replayed);
    // Both requests paid: 500 + 40 + 40.
    EXPECT_EQ(ReadWallet().balance, 580);
    backend->db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE request_answers SET created_at = created_at - :l", soci::use(lifetime);
        // One row is expected although the id ran twice: the second answer took the place of the
        // expired one. It had to be aged as well before the sweep would remove it.
        EXPECT_EQ(backend::ForgetExpiredAnswers(sql, NowSeconds(), lifetime), 1);
    });
    EXPECT_EQ(backend->Count("request_answers"), 0);
}

// The like reward asks the social network before its transaction; its retry is answered with the
// first answer while the network is gone, without a second reward.
TEST_P(RequestRetriesTest, ARetryIsAnsweredAsTheFirstWasThoughWhatTheFirstAskedIsGone) {
    // Held by pointer so that the network can be taken away in the middle of the test.
    auto social = std::make_unique<TestSocial>(*backend);
    social->MakeAccount("Liker");
    const std::string token = social->SignIn("Liker");
    ASSERT_EQ(backend->Call("LinkFacebookAccount", {{"accessToken", token}}, player.ticket).status, 200);
    social->Like(token);
    const nlohmann::json like = {{"functionName", "GetFacebookLikeReward"}};
    const Keyed first = Send("ExecuteScript", like, "like");
    // Stops here unless the first request was really rewarded; otherwise two equal refusals would
    // pass the comparison below.
    ASSERT_EQ(first.body["data"]["functionResult"]["status"], true) << first.body;
    // From here a script that ran afresh could not ask about the like, so an equal answer can only
    // come from the kept one.
    social.reset();
    const Keyed retry = Send("ExecuteScript", like, "like");
    EXPECT_TRUE(retry.replayed);
    EXPECT_EQ(retry.body, first.body);
    // The first 500 coins and a single like reward of 100.
    EXPECT_EQ(ReadWallet().balance, 600);
}

// Runs every test above once for each storage, since the handling of request ids must hold on
// both.
INSTANTIATE_TEST_SUITE_P(Storage, RequestRetriesTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
