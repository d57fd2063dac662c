// Device sign-in, session tickets, the display name and profiles, over HTTP
// against a real back-end on each storage.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "TestBackend.h"
#include "services/backend/Accounts.h"
#include "services/backend/Wallet.h"

namespace services::testing {
namespace {

// Adds nothing to BackendTest, but gives these tests a suite name of their own, which the
// instantiation at the end binds to the storages.
class AccountsTest : public BackendTest {};

TEST_P(AccountsTest, FirstSignInCreatesTheAccountAndLaterOnesFindIt) {
    const Answer first = backend->Call("LoginWithDevice", {{"deviceId", DeviceId(1)}, {"createAccount", true}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_TRUE(first.data()["newlyCreated"].get<bool>());
    const std::string playerId = first.data()["playerId"];
    const std::string name = first.data()["playerProfile"]["displayName"];
    EXPECT_FALSE(backend::DisplayNameProblem(name)) << name;
    EXPECT_GE(first.data()["sessionTicket"].get<std::string>().size(), 32u);

    // createAccount is left out this time, so success here means the device was found and not
    // created anew.
    const Answer again = backend->Call("LoginWithDevice", {{"deviceId", DeviceId(1)}});
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.data()["playerId"], playerId);
    EXPECT_FALSE(again.data()["newlyCreated"].get<bool>());
    EXPECT_NE(again.data()["sessionTicket"], first.data()["sessionTicket"]);
    EXPECT_EQ(again.data()["playerProfile"]["displayName"], name);

    // Both tickets work, and neither the ticket nor the device id is stored as given.
    for (const auto& answer : {first, again})
        EXPECT_EQ(backend->Call("GetAccountInfo", {}, answer.data()["sessionTicket"]).status, 200);
    EXPECT_EQ(backend->Count("accounts"), 1);
    const std::string ticket = again.data()["sessionTicket"];
    // Looks for the raw ticket and the raw device id in the hash columns. Either one stored
    // unhashed would match its row and lift the sum above 0.
    const long long stored = backend->db().InTransaction([&](soci::session& sql) {
        long long n = 0;
        sql << "SELECT COUNT(*) FROM sessions WHERE ticket_hash = :t", soci::use(ticket), soci::into(n);
        long long devices = 0;
        const std::string device = DeviceId(1);
        sql << "SELECT COUNT(*) FROM devices WHERE device_hash = :d", soci::use(device), soci::into(devices);
        return n + devices;
    });
    EXPECT_EQ(stored, 0);
}

TEST_P(AccountsTest, NewAccountStartsWithFiveHundredCoinsInTheLedger) {
    const SignedIn player = backend->SignIn(DeviceId(2));
    const Answer inventory = backend->Call("GetUserInventory", {}, player.ticket);
    ASSERT_EQ(inventory.status, 200) << inventory.body;
    EXPECT_EQ(inventory.data()["virtualCurrency"]["CO"], 500);
    // The balance alone could be right without a record behind it, so the ledger is summed as
    // well: one entry worth 500.
    const auto ledger = backend->db().InTransaction(
        [&](soci::session& sql) { return backend::SummarizeLedger(sql, player.playerId); });
    EXPECT_EQ(ledger.sum, 500);
    EXPECT_EQ(ledger.entries, 1);
}

TEST_P(AccountsTest, UnknownDeviceWithoutCreatingIsAccountNotFound) {
    // Leaving createAccount out must mean the same as sending false.
    for (const nlohmann::json& body : {nlohmann::json{{"deviceId", DeviceId(3)}},
                                       nlohmann::json{{"deviceId", DeviceId(3)}, {"createAccount", false}}}) {
        const Answer answer = backend->Call("LoginWithDevice", body);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.code(), 1001) << answer.body;
    }
    // The refusal must also leave no trace: neither an account nor a session row.
    EXPECT_EQ(backend->Count("accounts"), 0);
    EXPECT_EQ(backend->Count("sessions"), 0);
}

TEST_P(AccountsTest, BannedAccountIsRefusedAtSignInAndOnItsOldTicket) {
    const SignedIn player = backend->SignIn(DeviceId(4));
    ASSERT_TRUE(backend->db().InTransaction([&](soci::session& sql) { return backend::SetBanned(sql, player.playerId, true); }));

    // createAccount is true on purpose: a banned device must get the ban as its answer and not a
    // fresh account.
    const Answer signIn = backend->Call("LoginWithDevice", {{"deviceId", DeviceId(4)}, {"createAccount", true}});
    EXPECT_EQ(signIn.status, 403);
    EXPECT_EQ(signIn.code(), 1002) << signIn.body;
    EXPECT_FALSE(signIn.body.contains("data"));
    // While the ban stands, the old ticket is answered with the ban itself, 403 and 1002. After it
    // is lifted the same ticket gets 1004, as checked below, so the player has to sign in again.
    const Answer oldTicket = backend->Call("GetAccountInfo", {}, player.ticket);
    EXPECT_EQ(oldTicket.status, 403);
    EXPECT_EQ(oldTicket.code(), 1002) << oldTicket.body;

    backend->db().InTransaction([&](soci::session& sql) { backend::SetBanned(sql, player.playerId, false); });
    const Answer back = backend->Call("LoginWithDevice", {{"deviceId", DeviceId(4)}});
    ASSERT_EQ(back.status, 200) << back.body;
    EXPECT_EQ(back.data()["playerId"], player.playerId);
    // The ban ended the sessions from before it.
    EXPECT_EQ(backend->Call("GetAccountInfo", {}, player.ticket).code(), 1004);
    EXPECT_EQ(backend->Call("GetAccountInfo", {}, back.data()["sessionTicket"].get<std::string>()).status, 200);
}

TEST_P(AccountsTest, CallsWithoutAValidTicketAreRefused) {
    const SignedIn player = backend->SignIn(DeviceId(5));
    const SignedIn expiring = backend->SignIn(DeviceId(6));
    // Moves the expiry into the past instead of waiting for it. Only the second player's sessions
    // are touched, because the first player's ticket must still work at the end of the test.
    backend->db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE sessions SET expires_at = 1 WHERE player_id = :p", soci::use(expiring.playerId);
    });
    // The code tells the cases apart although the status is 401 for each: 1003 for no ticket, 1004
    // for one that is not known, 1005 for one that has expired. The altered ticket keeps its
    // length and swaps its last character for '0', or for '1' if it already was '0', so it is sure
    // to differ.
    const struct {
        const char* what;
        std::string ticket;
        int code;
    } cases[] = {
        {"no ticket", "", 1003},
        {"an unknown ticket", std::string(64, 'a'), 1004},
        {"a ticket with one character changed", player.ticket.substr(0, player.ticket.size() - 1) +
                                                     (player.ticket.back() == '0' ? "1" : "0"), 1004},
        {"an absurdly long ticket", std::string(5000, 'x'), 1004},
        {"an expired ticket", expiring.ticket, 1005},
    };
    for (const auto& c : cases) {
        for (const char* operation : {"GetAccountInfo", "UpdateDisplayName", "ExecuteScript", "GetTitleData"}) {
            // One body serves the four operations: it carries a name for the rename and a function
            // for the script, so those calls would have something to do if the ticket were let
            // through.
            const Answer answer = backend->Call(operation, {{"displayName", "Intruder"}, {"functionName", "PayOnlineMatchFee"}},
                                                c.ticket);
            EXPECT_EQ(answer.status, 401) << c.what << ", " << operation;
            EXPECT_EQ(answer.code(), c.code) << c.what << ", " << operation << ": " << answer.body;
            EXPECT_FALSE(answer.body["error"].value("message", "").empty());
        }
    }
    // Nothing the refused calls asked for happened.
    EXPECT_EQ(backend->Count("paid_matches"), 0);
    // rfind with position 0 is a prefix test: the name still starts with "Player", so no rename to
    // "Intruder" went through.
    EXPECT_EQ(backend->Call("GetAccountInfo", {}, player.ticket).data()["accountInfo"]["displayName"].get<std::string>().rfind("Player", 0), 0u);
}

TEST_P(AccountsTest, RenameKeepsToTheNameRules) {
    const SignedIn player = backend->SignIn(DeviceId(7));
    // The length limit is tested on both sides, with 16 characters accepted and 17 refused. A
    // refused row expects 1008 unless it names another code. The NUL row gives its length, 8,
    // because a string built from the bare literal would end at the NUL.
    const struct {
        std::string name;
        bool accepted;
        int code = 1008;
    } cases[] = {
        {"Blue Hunter", true},
        {"x", true},
        {"Max-Power|(1)", true},
        {"Sixteen chars 16", true},
        {"Seventeen chars 1", false},
        {"", false},
        {" Leading", false},
        {"Trailing ", false},
        {"Zo\xC3\xAB", false},
        {"chat[injection]", false},
        {"a:b", false},
        {"tab\tname", false},
        // The body reader refuses any text with a NUL before a name rule sees it.
        {std::string("nul\0byte", 8), false, 1000},
    };
    // Holds the name the server should have at each step and moves on only when a rename is
    // accepted. After "Seventeen chars 1" is refused, for example, the profile must still say
    // "Sixteen chars 16".
    std::string current = backend->Call("GetAccountInfo", {}, player.ticket).data()["accountInfo"]["displayName"];
    for (const auto& c : cases) {
        const Answer answer = backend->Call("UpdateDisplayName", {{"displayName", c.name}}, player.ticket);
        if (c.accepted) {
            EXPECT_EQ(answer.status, 200) << c.name << ": " << answer.body;
            current = c.name;
        } else {
            EXPECT_EQ(answer.status, 400) << c.name;
            EXPECT_EQ(answer.code(), c.code) << c.name << ": " << answer.body;
        }
        const Answer profile = backend->Call("GetPlayerProfile", {}, player.ticket);
        EXPECT_EQ(profile.data()["playerProfile"]["displayName"], current) << "after " << c.name;
    }
}

TEST_P(AccountsTest, ProfilesOfOtherPlayersAreReadableByIdOnly) {
    const SignedIn reader = backend->SignIn(DeviceId(8));
    const SignedIn other = backend->SignIn(DeviceId(9));
    const Answer profile = backend->Call("GetPlayerProfile", {{"playerId", other.playerId}}, reader.ticket);
    ASSERT_EQ(profile.status, 200) << profile.body;
    EXPECT_EQ(profile.data()["playerProfile"]["playerId"], other.playerId);
    // Another player's profile must not give away the balance.
    EXPECT_FALSE(profile.data()["playerProfile"].contains("balance"));

    // An id that belongs to nobody gets 1011, not the 1001 that a sign-in from an unknown device
    // gets.
    const Answer unknown = backend->Call("GetPlayerProfile", {{"playerId", "0000000000000000"}}, reader.ticket);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.code(), 1011);
}

// Eight clients race to create the same account. Whichever request wins, the others have to end up
// with its account and not with an error or a second one.
TEST_P(AccountsTest, SimultaneousFirstSignInsOfOneDeviceMakeOneAccount) {
    constexpr int kClients = 8;
    // Sized before the threads start and never resized, so each thread can write its own slot
    // without a lock. The slots are read only after the joins.
    std::vector<std::string> ids(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", backend->port());
            client.set_tcp_nodelay(true);
            const nlohmann::json body = {{"deviceId", DeviceId(10)}, {"createAccount", true}};
            const auto result = client.Post("/api/LoginWithDevice", body.dump(), "application/json");
            // A failed call leaves its slot empty, and the empty string would then count as a
            // second distinct id below. One distinct id that is not empty therefore means that all
            // eight sign-ins succeeded with the same player.
            if (result && result->status == 200) ids[i] = nlohmann::json::parse(result->body)["data"]["playerId"];
        });
    for (auto& thread : threads) thread.join();
    const std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), 1u);
    EXPECT_FALSE(ids.front().empty());
    EXPECT_EQ(backend->Count("accounts"), 1);
    // One ledger row shows that the starting coins were credited once and not once per request.
    EXPECT_EQ(backend->Count("ledger"), 1);
}

// Runs each test above once for every storage in kBothStorages. Without this, the TEST_P bodies
// would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Storage, AccountsTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
