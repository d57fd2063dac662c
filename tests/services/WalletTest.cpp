// The ledger and the entry fee: every coin that moves is a ledger row, the
// balance always equals the ledger, and no number of simultaneous fees can
// take more than the balance holds.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "Process.h"
#include "TestBackend.h"
#include "services/backend/TitleData.h"
#include "services/backend/Wallet.h"

namespace services::testing {
namespace {

// Sends fees to a running back-end and checks them from two sides: the answer the client gets and
// the rows left in the database. A typical test signs in a device, brings the account to a chosen
// balance, pays with the session ticket, then compares the balance, the ledger sum and the paid
// matches with what it expects. A new account starts with 500 coins and a fee costs 40, and the
// expected numbers follow from these two. Test balances are set through ledger moves rather than
// by writing the column, so the two stay comparable.
class WalletTest : public BackendTest {
protected:
    // The request names neither player nor price: the ticket tells who pays, and the price comes
    // from the server's side.
    Answer PayFee(const std::string& ticket) {
        return backend->Call("ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}, ticket);
    }

    void SetBalance(const std::string& playerId, std::int64_t target) {
        backend->db().InTransaction([&](soci::session& sql) {
            long long balance = 0;
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(playerId), soci::into(balance);
            // Moves the difference, so the ledger keeps adding up to the balance: from 500 to a
            // target of 39 the amount is -461. The result must count as true even when the new
            // balance is 0, which a target of 0 relies on.
            ASSERT_TRUE(backend::MoveCoins(sql, playerId, target - balance, "test", "test"));
        });
    }

    // The balance column, the ledger's sum and the number of paid matches of a player.
    struct Figures {
        long long balance, ledger, paidMatches;
    };
    Figures FiguresOf(const std::string& playerId) {
        return backend->db().InTransaction([&](soci::session& sql) {
            Figures f{};
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(playerId), soci::into(f.balance);
            // Summed from the ledger rows, apart from the balance column read above, so a change
            // that reached only one of them shows up as a mismatch.
            f.ledger = backend::SummarizeLedger(sql, playerId).sum;
            sql << "SELECT COUNT(*) FROM paid_matches WHERE player_id = :p", soci::use(playerId), soci::into(f.paidMatches);
            return f;
        });
    }
};

TEST_P(WalletTest, EntryFeeTakesThePriceAndRecordsOnePaidMatch) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    const Answer paid = PayFee(player.ticket);
    ASSERT_EQ(paid.status, 200) << paid.body;
    // Compares the whole object, so an extra or missing field fails too. 500 - 40 leaves 460.
    EXPECT_EQ(paid.data()["functionResult"], (nlohmann::json{{"status", true}, {"balance", 460}}));
    const Figures after = FiguresOf(player.playerId);
    EXPECT_EQ(after.balance, 460);
    EXPECT_EQ(after.ledger, 460);
    EXPECT_EQ(after.paidMatches, 1);

    // The fee's ledger row and the paid match carry the same request id.
    const long long linked = backend->db().InTransaction([&](soci::session& sql) {
        long long n = 0;
        // The join pairs rows by request id, so a count of 1 means one fee row with one match. The
        // amount is negative because the ledger stores coins taken as negative rows.
        sql << "SELECT COUNT(*) FROM ledger l JOIN paid_matches m ON m.request_id = l.request_id "
               "WHERE l.player_id = :p AND l.amount = -40 AND l.reason = 'online_match_fee'",
            soci::use(player.playerId), soci::into(n);
        return n;
    });
    EXPECT_EQ(linked, 1);
}

TEST_P(WalletTest, FeeThatCannotBePaidTakesNothing) {
    const SignedIn player = backend->SignIn(DeviceId(2));
    // 39 is one coin short of the price, and 0 is the empty account.
    for (std::int64_t balance : {39, 0}) {
        SetBalance(player.playerId, balance);
        // Read after SetBalance, which adds a ledger row of its own; only what the refused fee
        // does may show in the comparison.
        const Figures before = FiguresOf(player.playerId);
        const Answer refused = PayFee(player.ticket);
        // A refusal is still a successful request: the status stays 200, and the script's own
        // result says false with the untouched balance.
        ASSERT_EQ(refused.status, 200) << refused.body;
        EXPECT_EQ(refused.data()["functionResult"], (nlohmann::json{{"status", false}, {"balance", balance}}));
        const Figures after = FiguresOf(player.playerId);
        EXPECT_EQ(after.balance, before.balance);
        EXPECT_EQ(after.ledger, before.ledger);
        EXPECT_EQ(after.paidMatches, 0);
    }
    // Exactly the price is enough.
    SetBalance(player.playerId, 40);
    EXPECT_EQ(PayFee(player.ticket).data()["functionResult"]["balance"], 0);
}

TEST_P(WalletTest, SimultaneousFeesNeverTakeMoreThanTheBalance) {
    const SignedIn player = backend->SignIn(DeviceId(3));
    // 400 coins pay for 10 fees, while 20 clients with 5 fees each ask for 100.
    SetBalance(player.playerId, 10 * 40);
    constexpr int kClients = 20, kFeesEach = 5;
    // unanswered: the connection failed before the server read the request. That would cost
    // the client its answer, never a coin; the server's deep listen queue makes it not happen.
    std::atomic<int> paid{0}, refused{0}, failed{0}, unanswered{0};
    std::mutex failureMutex;
    std::string firstFailure;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", backend->port());
            client.set_tcp_nodelay(true);
            // One connection carries a client's five fees in turn, so at most 20 requests are in
            // flight at once.
            client.set_keep_alive(true);
            client.set_read_timeout(30, 0);
            const httplib::Headers headers = {{"X-Session-Ticket", player.ticket}};
            for (int k = 0; k < kFeesEach; ++k) {
                const auto result = client.Post("/api/ExecuteScript", headers, R"({"functionName":"PayOnlineMatchFee"})",
                                                 "application/json");
                // An empty result means no response arrived, a read timeout included. The fee is
                // counted and not retried, which keeps the total at 100.
                if (!result) {
                    ++unanswered;
                    continue;
                }
                if (result->status != 200) {
                    ++failed;
                    // Guards firstFailure, which the client threads share; the counters are atomic
                    // and need no lock.
                    std::lock_guard lock(failureMutex);
                    if (firstFailure.empty())
                        firstFailure = std::to_string(result->status) + " " + result->body;
                    continue;
                }
                const auto answer = nlohmann::json::parse(result->body)["data"]["functionResult"];
                (answer["status"].get<bool>() ? paid : refused)++;
            }
        });
    // Joining first makes the counters final and lets firstFailure be read without the lock.
    for (auto& client : clients) client.join();
    EXPECT_EQ(paid, 10);
    // A fee ends in exactly one counter, so 90 must remain besides the 10 paid. An answer counted
    // in failed would make this sum fall short.
    EXPECT_EQ(refused + unanswered, kClients * kFeesEach - 10);
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(failed, 0) << firstFailure;
    const Figures after = FiguresOf(player.playerId);
    EXPECT_EQ(after.balance, 0);
    EXPECT_EQ(after.ledger, 0);
    EXPECT_EQ(after.paidMatches, 10);
}

TEST_P(WalletTest, HundredFeesAtOnceOnAnAccountThatCanPayTenTakeExactlyTen) {
    const SignedIn player = backend->SignIn(DeviceId(6));
    // The operator takes 100 of the 500 starting coins: 400 pays 10 fees of 40.
    const Finished grant = RunServerBinary({"admin", "--db", backend->dbUrl(), "grant", player.playerId, "-100"});
    ASSERT_EQ(grant.exitCode, 0) << grant.err;
    constexpr int kCalls = 100;
    // The count must equal the number of threads: with fewer arrivals, the waiting ones would
    // block forever.
    std::latch ready(kCalls);
    std::atomic<int> paid{0}, refused{0};
    std::mutex problemsMutex;
    std::vector<std::string> problems;
    std::vector<std::thread> callers;
    for (int i = 0; i < kCalls; ++i)
        callers.emplace_back([&] {
            // Each call on its own connection, all sent at the same moment.
            httplib::Client client("127.0.0.1", backend->port());
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60, 0);
            // The client is set up before the wait, so little but the request itself is left to do
            // once the last thread arrives.
            ready.arrive_and_wait();
            const auto result = client.Post("/api/ExecuteScript", {{"X-Session-Ticket", player.ticket}},
                                            R"({"functionName":"PayOnlineMatchFee"})", "application/json");
            // With exceptions turned off, a malformed body gives a discarded value instead of
            // throwing out of the thread. It is not an object, so the call ends up among the
            // problems.
            const auto answer = result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
            const auto status = answer.is_object() ? answer["data"]["functionResult"]["status"] : nlohmann::json();
            if (result && result->status == 200 && status.is_boolean()) {
                (status.get<bool>() ? paid : refused)++;
                return;
            }
            std::lock_guard lock(problemsMutex);
            problems.push_back(result ? std::to_string(result->status) + " " + result->body
                                      : "no answer: " + httplib::to_string(result.error()));
        });
    for (auto& caller : callers) caller.join();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(problems.empty()) << problems.size() << " calls failed, the first: " << problems.front();
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(refused, kCalls - 10);
    const Figures after = FiguresOf(player.playerId);
    EXPECT_EQ(after.balance, 0);
    EXPECT_EQ(after.ledger, 0);
    EXPECT_EQ(after.paidMatches, 10);
    const Finished check = RunServerBinary({"admin", "--db", backend->dbUrl(), "balance", player.playerId});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The 12 entries are the starting coins, the operator's -100 and ten fees; the 90 refused
    // calls leave no row. 500 - 100 - 400 gives 0.
    EXPECT_NE(check.out.find("balance 0, ledger 0 in 12 entries: consistent"), std::string::npos) << check.out;
}

TEST_P(WalletTest, ScriptFailureIsAnsweredApartFromRequestErrorsAndUndoesEverything) {
    const SignedIn player = backend->SignIn(DeviceId(4));
    // Replaces the price with text that is not a number, so the script itself fails although the
    // request is well formed.
    backend->db().InTransaction([](soci::session& sql) { backend::WriteTitleDataValue(sql, "entry_price", "forty"); });
    const Answer answer = PayFee(player.ticket);
    ASSERT_EQ(answer.status, 200) << answer.body;
    // The failure is reported inside data, next to the function's name, and not at the top level
    // where a request error would be.
    EXPECT_FALSE(answer.body.contains("error"));
    EXPECT_EQ(answer.data()["functionName"], "PayOnlineMatchFee");
    EXPECT_FALSE(answer.data().contains("functionResult"));
    EXPECT_EQ(answer.data()["error"]["error"], "EntryPriceNotSet");
    EXPECT_TRUE(answer.data()["error"].contains("message"));
    EXPECT_TRUE(answer.data()["error"].contains("stackTrace"));
    const Figures after = FiguresOf(player.playerId);
    EXPECT_EQ(after.balance, 500);
    EXPECT_EQ(after.ledger, 500);
    EXPECT_EQ(after.paidMatches, 0);
}

TEST_P(WalletTest, LedgerRefusesToGoBelowZero) {
    const SignedIn player = backend->SignIn(DeviceId(5));
    backend->db().InTransaction([&](soci::session& sql) {
        // One coin more than the starting 500 is refused.
        EXPECT_FALSE(backend::MoveCoins(sql, player.playerId, -501, "test", "test"));
        EXPECT_FALSE(backend::MoveCoins(sql, "NOSUCHPLAYER", 10, "test", "test"));
        // Taking exactly the whole balance is allowed and returns the new balance, 0. It runs
        // after both refusals in the same transaction, so they must leave that transaction usable.
        EXPECT_EQ(backend::MoveCoins(sql, player.playerId, -500, "test", "test"), 0);
    });
    const Figures after = FiguresOf(player.playerId);
    EXPECT_EQ(after.balance, 0);
    EXPECT_EQ(after.ledger, 0);
    // Counts the whole table: the starting 500 and the -500. The two refused moves wrote nothing.
    EXPECT_EQ(backend->Count("ledger"), 2);
}

// Runs the tests above once for each storage in kBothStorages, so the same figures must hold on
// both.
INSTANTIATE_TEST_SUITE_P(Storage, WalletTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
