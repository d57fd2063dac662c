// The bacteria-server binary as a host and an operator use it: the server
// prints where it listens and answers there; the operator's commands change
// the very storage the server uses and say what they did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Process.h"
#include "TestBackend.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"

namespace services::testing {
namespace {

// Runs the server executable as a child process and judges it by its exit code, its output streams
// and what it leaves in storage. The first test keeps a server running and talks HTTP to it; the
// others run the binary to its end and get a Finished with exit code and both outputs. The admin
// tests point the commands at a TestBackend's database through --db, so that effects can be read
// back with backend calls. Tests that compare signing keys clear BACTERIA_TOKEN_KEY before they
// start the binary and give it a temporary data folder, from which they then load the key
// themselves.
std::string TempFolder() {
    // mkdtemp overwrites the XXXXXX in place, so this must be a writable array and not a pointer
    // to a literal. The result is copied into the returned string before the array goes away.
    char pattern[] = "/tmp/bacteria-server-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServerBinaryTest, ServesOnThePortItPrintsAndKeepsItsKeyOutOfTheLog) {
    // Must come before the server starts, so that a key set in the shell running the tests cannot
    // stand in for the one in the data folder.
    unsetenv("BACTERIA_TOKEN_KEY");
    const std::string dir = TempFolder();
    // Port 0 lets the system pick a free port, so the test cannot collide with another listener;
    // the printed line is then the only way to learn the number.
    ServerProcess server({"--services", "backend", "--data-dir", dir, "--listen", "127.0.0.1", "--port", "0"}, dir + "/stderr.log");
    const std::string line = server.firstLine();
    const std::string expected = "backend listening on http://127.0.0.1:";
    // rfind with position 0 can match only at the start, which makes this a starts-with check.
    ASSERT_EQ(line.rfind(expected, 0), 0u) << line;
    // atoi stops at the first character that is not a digit and gives 0 when there is none, which
    // the next check turns into a failure.
    const int port = std::atoi(line.c_str() + expected.size());
    ASSERT_GT(port, 0) << line;

    httplib::Client client("127.0.0.1", port);
    const nlohmann::json body = {{"deviceId", DeviceId(1)}, {"createAccount", true}};
    const auto signIn = client.Post("/api/LoginWithDevice", body.dump(), "application/json");
    // The result is empty when no HTTP answer came, so it has to be tested before -> is used on
    // it.
    ASSERT_TRUE(signIn);
    ASSERT_EQ(signIn->status, 200) << signIn->body;
    // auto copies the node out of the temporary parsed document; a reference would dangle after
    // this statement.
    const auto answer = nlohmann::json::parse(signIn->body)["data"];
    const httplib::Headers headers = {{"X-Session-Ticket", answer["sessionTicket"].get<std::string>()}};
    const auto token = client.Post("/api/GetRoomServiceToken", headers, "{}", "application/json");
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200);
    // Stopping before the log is read means that lines written during shutdown are searched too.
    EXPECT_EQ(server.Stop(), 0);

    // The token verifies with the key in the data folder, and neither the key, the ticket nor
    // the device id reached the log.
    const std::string key = LoadOrCreateTokenKey(dir);
    const auto tokenText = nlohmann::json::parse(token->body)["data"]["token"].get<std::string>();
    EXPECT_TRUE(VerifyPlayerToken(key, tokenText, "relay", NowSeconds()));
    const std::string log = ReadAll(dir + "/stderr.log");
    // The player id has to be there: on an empty or unread log the searches for secrets below
    // would pass without proving anything.
    EXPECT_NE(log.find(answer["playerId"].get<std::string>()), std::string::npos) << log;
    for (const std::string& secret : {key, answer["sessionTicket"].get<std::string>(), DeviceId(1), tokenText})
        EXPECT_EQ(log.find(secret), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ServerBinaryTest, BadCommandLinesPrintTheUsageAndExitWithTwo) {
    // Rows cover missing, malformed, unknown and repeated values. 70000 is above 65535, the
    // highest TCP port; "backend," leaves an empty name after the comma; a certificate or a key
    // alone is half a pair; "[::1:8790" never closes its bracket.
    const std::vector<std::vector<std::string>> lines = {
        {"--port"},
        {"--port", "http"},
        {"--port", "70000"},
        {"--frobnicate", "1"},
        {"--services", "relais"},
        {"--services", "backend,frobnicate"},
        {"--services", ""},
        {"--services", "backend,"},
        {"--services", "backend,backend"},
        {"--tls-cert", "cert.pem"},
        {"--tls-key", "key.pem", "--port", "0"},
        {"--metrics-listen", "8790"},
        {"--metrics-listen", "127.0.0.1:"},
        {"--metrics-listen", "127.0.0.1:70000"},
        {"--metrics-listen", "[::1:8790"},
        {"--db-sessions", "0"},
        {"--db-sessions", "many"},
        {"admin"},
        {"admin", "frobnicate"},
        {"admin", "grant", "A"},
        {"admin", "balance"},
        {"admin", "token", "relay"},
    };
    for (const auto& line : lines) {
        const Finished run = RunServerBinary(line);
        // Exit code 2 stands for a command line that cannot be understood, while 1 is a
        // well-formed command that was refused. The size check is for rows of a single word, such
        // as "admin".
        EXPECT_EQ(run.exitCode, 2) << line.front() << " " << (line.size() > 1 ? line[1] : "") << ": " << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

class AdminTest : public BackendTest {
protected:
    // Takes the words by value because it puts the common ones in front: {"balance", p} runs as
    // admin --db <url> balance p.
    Finished Admin(std::vector<std::string> words) {
        words.insert(words.begin(), {"admin", "--db", backend->dbUrl()});
        return RunServerBinary(words);
    }
};

// The steps share one database and run in order, so later rows rely on earlier ones. The account
// starts with 500, so granting 100 gives 600, and taking 1000 would give -400 and is refused. The
// get after the refused "lots" still prints 55.
TEST_P(AdminTest, CommandsChangeTheStorageTheServerServes) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    const std::string& p = player.playerId;
    const struct {
        std::vector<std::string> words;
        int exitCode;
        std::string printed;  // found in the standard output (exit 0) or the error output
    } steps[] = {
        {{"title-data", "set", "entry_price", "55"}, 0, "entry_price set to 55"},
        {{"title-data", "set", "entry_price", "lots"}, 1, "refused"},
        {{"title-data", "get", "entry_price"}, 0, "55\n"},
        {{"title-data", "get"}, 0, "online=true\n"},
        {{"title-data", "get", "no_such_key"}, 1, "no key"},
        {{"grant", p, "100"}, 0, "balance 600"},
        {{"grant", p, "-1000"}, 1, "below 0"},
        {{"grant", "NOSUCHPLAYER", "5"}, 1, "no player"},
        {{"grant", p, "0"}, 1, "non-zero"},
        {{"balance", p}, 0, "balance 600, ledger 600 in 2 entries: consistent"},
        {{"news", "add", "Hello", R"({"English":"Hi"})"}, 0, "published"},
        {{"news", "add", "Hello", "not json"}, 1, "refused"},
        {{"player", p}, 0, "banned: no"},
        {{"ban", p}, 0, "banned"},
        {{"player", p}, 0, "banned: yes"},
        {{"ban", "NOSUCHPLAYER"}, 1, "no player"},
        {{"grant", p, "ten"}, 2, "usage:"},
        {{"title-data", "set", "entry_price"}, 2, "usage:"},
    };
    for (const auto& step : steps) {
        const Finished run = Admin(step.words);
        EXPECT_EQ(run.exitCode, step.exitCode) << step.words.front() << " " << step.words[1] << ": " << run.err;
        // A success must speak on standard output and a refusal on the error output; text on the
        // wrong stream fails the step.
        const std::string& output = step.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(output.find(step.printed), std::string::npos) << step.words.front() << " " << step.words[1] << ": " << output;
    }

    // The running server sees what the commands did.
    EXPECT_EQ(backend->Call("LoginWithDevice", {{"deviceId", DeviceId(1)}}).code(), 1002);
    // The ban from the steps still holds, so this has to precede the new sign-in.
    EXPECT_EQ(Admin({"unban", p}).exitCode, 0);
    const SignedIn again = backend->SignIn(DeviceId(1));
    EXPECT_EQ(backend->Call("GetUserInventory", {}, again.ticket).data()["virtualCurrency"]["CO"], 600);
    EXPECT_EQ(backend->Call("GetTitleData", {}, again.ticket).data()["data"]["entry_price"], "55");
    // The fee is the entry_price set by the command: 600 - 55 = 545.
    EXPECT_EQ(backend->Call("ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}, again.ticket)
                  .data()["functionResult"]["balance"], 545);
    EXPECT_EQ(backend->Call("GetTitleNews", {}, again.ticket).data()["news"][0]["title"], "Hello");

    // A balance that disagrees with its ledger is reported, not hidden.
    backend->db().InTransaction([&](soci::session& sql) {
        // Raises the balance from 545 to 546 without writing a ledger entry, so the two no longer
        // agree.
        sql << "UPDATE accounts SET balance = balance + 1 WHERE player_id = :p", soci::use(p);
    });
    const Finished check = Admin({"balance", p});
    EXPECT_EQ(check.exitCode, 1);
    // The report goes to standard output although the exit code is 1, unlike the refusals in the
    // steps above.
    EXPECT_NE(check.out.find("INCONSISTENT"), std::string::npos) << check.out;
}

TEST_P(AdminTest, PlayerShowsStatisticsPositionAndFriends) {
    const SignedIn a = backend->SignIn(DeviceId(1)), b = backend->SignIn(DeviceId(2));
    ASSERT_EQ(backend->Call("UpdateDisplayName", {{"displayName", "Bea"}}, b.ticket).status, 200);
    // The request goes from a to b, so a's own listing shows b as request_to.
    ASSERT_EQ(backend->Call("ExecuteScript",
                            {{"functionName", "SendFriendRequest"}, {"functionParameter", {{"receiver", b.playerId}}}},
                            a.ticket).status, 200);
    backend->db().InTransaction([&](soci::session& sql) {
        // Written straight to the table, which saves playing matches; games left is not set here
        // and is expected to print as 0.
        sql << "UPDATE player_statistics SET rank = 9, wins = 2, loses = 1 WHERE player_id = :p", soci::use(a.playerId);
    });
    const Finished run = Admin({"player", a.playerId});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : std::vector<std::string>{"statistics: rank 9, wins 2, loses 1, games left 0", "leaderboard position: 0",
                                    "friends and requests: 1", b.playerId + " Bea (request_to)"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
}

// Runs each AdminTest case once for every storage in kBothStorages.
INSTANTIATE_TEST_SUITE_P(Storage, AdminTest, kBothStorages, StorageParamName);

TEST(AdminTokenTest, TokenCommandSignsWithTheServersKey) {
    unsetenv("BACTERIA_TOKEN_KEY");
    const std::string dir = TempFolder();
    // The player must exist: the command signs only for real players.
    TestBackend backend(Storage::Sqlite);
    const SignedIn player = backend.SignIn(DeviceId(1));
    const Finished unknown = RunServerBinary({"admin", "--data-dir", dir, "--db", backend.dbUrl(), "token", "chat", "NOSUCHPLAYER"});
    EXPECT_EQ(unknown.exitCode, 1);
    for (const char* audience : {"relay", "chat"}) {
        const Finished run = RunServerBinary({"admin", "--data-dir", dir, "--db", backend.dbUrl(), "token", audience, player.playerId});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The command ends its output with a newline, which is not part of the token and is
        // stripped below.
        std::string token = run.out;
        while (!token.empty() && token.back() == '\n') token.pop_back();
        // The key is loaded from the folder the command was given, so verification holds only if
        // the command signed with that same key and for this audience.
        const auto claims = VerifyPlayerToken(LoadOrCreateTokenKey(dir), token, audience, NowSeconds());
        ASSERT_TRUE(claims) << audience;
        EXPECT_EQ(claims->playerId, player.playerId);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services::testing
