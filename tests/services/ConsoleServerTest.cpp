// The operator's console as a browser and a forger meet it over HTTP: sign-in
// and its slow-down, sessions that end, changes refused from another site,
// without the session's token or by a read-only operator, and the audit log
// of every change made.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <sstream>

#include "RawHttp.h"
#include "TestBackend.h"
#include "services/backend/Accounts.h"
#include "services/backend/TitleData.h"
#include "services/common/Clock.h"
#include "services/server/AdminOperators.h"
#include "services/server/ConsoleServer.h"
#include "services/server/ConsoleStore.h"
#include "services/social/PasswordHash.h"

namespace services::testing {
namespace {

// Runs the console on a free loopback port over the test back-end's own database and speaks to it
// through raw sockets. A test fills a Request, Send writes it out as HTTP on a fresh connection,
// and the parsed answer is checked, often against the database read directly. Signing in must come
// first for most calls: it yields the cookie and token that Change and Read then carry. Console
// and tests share one adjustable clock, so idle sessions and sign-in delays pass without waiting.
// The last test leaves HTTP aside and runs the operator command directly on a database.
constexpr const char* kFullPassword = "full operator password";
constexpr const char* kViewerPassword = "read-only password";

// The lookup is exact, so the name must be given in lower case, as the parsed headers are keyed
// here. A missing header and an empty one both come back as "".
std::string HeaderOf(const RawAnswer& answer, const std::string& lowerCaseName) {
    const auto found = answer.headers.find(lowerCaseName);
    return found == answer.headers.end() ? "" : found->second;
}

struct Request {
    std::string method = "GET";
    std::string path;
    std::string body;
    std::string cookie;
    std::string csrf;
    // Send leaves the header out altogether for an empty string, which is how the "no origin" case
    // is made; other text is sent as it stands. The field matters for a POST alone.
    std::optional<std::string> origin;  // nullopt: the console's own
    std::string extraHeaders;
    std::string source = "127.0.0.1";
};

Request Get(std::string path, std::string cookie = "") {
    Request r;
    r.path = std::move(path);
    r.cookie = std::move(cookie);
    return r;
}

// The cookie and the token are both plain strings side by side, so swapping them compiles and
// merely changes which refusal comes back. Each line in extraHeaders must bring its own line
// ending.
Request Post(std::string path, std::string body, std::string cookie, std::string csrf,
             std::optional<std::string> origin = std::nullopt, std::string extraHeaders = "") {
    Request r;
    r.method = "POST";
    r.path = std::move(path);
    r.body = std::move(body);
    r.cookie = std::move(cookie);
    r.csrf = std::move(csrf);
    r.origin = std::move(origin);
    r.extraHeaders = std::move(extraHeaders);
    return r;
}

class ConsoleServerTest : public BackendTest {
protected:
    // A skip raised in the base SetUp returns from that function alone, so it has to be checked
    // for here before the back-end is touched. The operators are stored before the console starts,
    // and the port must be known before the origin can be put together.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        backend->db().InTransaction([](soci::session& sql) {
            // Few iterations: the hash's strength is not under test, its use is.
            server::SaveOperator(sql, "full", social::HashPassword(kFullPassword, 1000), server::OperatorRole::Full, 0);
            server::SaveOperator(sql, "viewer", social::HashPassword(kViewerPassword, 1000),
                                 server::OperatorRole::ReadOnly, 0);
        });
        server::ConsoleSettings settings;
        // The sign-in tests rest on these two numbers: three failures are answered plainly, then
        // the wait is 10 s, and 20 s after one more failure. Change them and the expected texts
        // and clock steps must change too.
        settings.auth.failuresBeforeDelay = 3;
        settings.auth.firstDelaySeconds = 10;
        // The console reads the fixture's clock at each call rather than a copy, so adding to it
        // in a test takes effect at the next request.
        settings.auth.now = [this] { return now.load(); };
        settings.contentDir = backend->folder();
        console = std::make_unique<server::ConsoleServer>(backend->db(), settings);
        port = console->Start("127.0.0.1", 0);
        own = "http://127.0.0.1:" + std::to_string(port);
    }

    // Checks with EXPECT and not ASSERT, because a fatal assertion cannot be used in a function
    // that returns a value. When no answer comes, the test is already marked failed and the caller
    // gets an empty RawAnswer.
    RawAnswer Send(const Request& r) {
        std::string head = r.method + " " + r.path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
        if (r.method == "POST") head += "Origin: " + r.origin.value_or(own) + "\r\n";
        // An unrelated cookie goes first, so the console has to find its own by name among several
        // instead of taking the whole header.
        if (!r.cookie.empty()) head += std::string("Cookie: other=1; ") + server::kConsoleCookie + "=" + r.cookie + "\r\n";
        if (!r.csrf.empty()) head += "X-Console-Csrf: " + r.csrf + "\r\n";
        // Cuts the line written above back out: "Origin: " is 8 characters and the line ending 2,
        // hence the 10 skipped. With an empty origin nothing else stands between them.
        if (r.origin && r.origin->empty()) head = head.substr(0, head.find("Origin: ")) + head.substr(head.find("Origin: ") + 10);
        head += r.extraHeaders + "Content-Type: application/json\r\nContent-Length: " + std::to_string(r.body.size()) +
                "\r\n\r\n" + r.body;
        RawConnection connection(port, r.source);
        EXPECT_TRUE(connection.connected());
        EXPECT_TRUE(connection.Send(head));
        auto answer = connection.Read();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(RawAnswer{});
    }

    // Returns the whole answer without judging it, so the same helper serves good and refused
    // sign-ins. It carries no cookie or token, but does send the console's own origin as any POST
    // here does.
    RawAnswer SignIn(const std::string& name, const std::string& password, const std::string& source = "127.0.0.1") {
        Request r;
        r.method = "POST";
        r.path = "/api/signin";
        r.body = nlohmann::json{{"name", name}, {"password", password}}.dump();
        r.source = source;
        return Send(r);
    }

    // The two values belong to one sign-in. A cookie from one session with the token of another is
    // refused, which the test of changes relies on.
    struct Session {
        std::string cookie, csrf;
    };
    Session SignInAs(const std::string& name, const std::string& password) {
        const RawAnswer answer = SignIn(name, password);
        EXPECT_EQ(answer.status, 200) << answer.body;
        const std::string setCookie = answer.headers.count("set-cookie") ? answer.headers.at("set-cookie") : "";
        const std::string prefix = std::string(server::kConsoleCookie) + "=";
        Session session;
        // Takes what stands between the name and the first semicolon. With a cookie named "c", the
        // header "c=abc; Path=/" has a prefix of 2 and a semicolon at 5, so 3 characters from
        // position 2 give "abc". The header must be there and begin with the prefix.
        session.cookie = setCookie.substr(prefix.size(), setCookie.find(';') - prefix.size());
        session.csrf = nlohmann::json::parse(answer.body, nullptr, false).value("csrf", "");
        return session;
    }

    // Sends a change as the console's own page would: own origin, cookie and token of the same
    // session. The status is left to the caller, since many steps expect a refusal.
    RawAnswer Change(const Session& s, const std::string& path, const nlohmann::json& body) {
        Request r;
        r.method = "POST";
        r.path = path;
        r.body = body.dump();
        r.cookie = s.cookie;
        r.csrf = s.csrf;
        return Send(r);
    }

    // Expects status 200 itself, so calling it and dropping the result is already a check. For a
    // read that should be refused, use Send with Get.
    nlohmann::json Read(const Session& s, const std::string& path) {
        Request r;
        r.path = path;
        r.cookie = s.cookie;
        const RawAnswer answer = Send(r);
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.body;
        return nlohmann::json::parse(answer.body, nullptr, false);
    }

    // Reads the account from the database, past both the console and the game's API, so it can
    // confirm what they report. The player must exist, because the result is dereferenced
    // unchecked.
    std::int64_t Balance(const std::string& playerId) {
        return backend->db().InTransaction([&](soci::session& sql) { return backend::FindAccount(sql, playerId)->balance; });
    }

    // Atomic because a test adds to it while the running server may read it. It is declared before
    // the console and so destroyed after it, which keeps the clock callback valid to the end. It
    // starts at the real time and then stands still until a test moves it.
    std::atomic<std::int64_t> now{NowSeconds()};
    std::unique_ptr<server::ConsoleServer> console;
    int port = 0;
    std::string own;
};

TEST_P(ConsoleServerTest, SignInGivesAStrictHttpOnlyCookieAndRefusesWrongPasswords) {
    const RawAnswer good = SignIn("full", kFullPassword);
    ASSERT_EQ(good.status, 200) << good.body;
    const std::string cookie = good.headers.at("set-cookie");
    for (const char* part : {"HttpOnly", "SameSite=Strict", "Path=/"}) EXPECT_NE(cookie.find(part), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP on loopback cannot keep a Secure cookie";
    EXPECT_EQ(nlohmann::json::parse(good.body)["role"], "full");

    // An unknown name, another operator's password and empty fields must all look alike from
    // outside: 401 and no cookie. Three rows have both fields filled, as many failures as the
    // fixture allows before a delay, so a further row may meet 429 instead.
    const struct {
        const char* name;
        const char* password;
    } wrong[] = {{"full", "not the password"}, {"nobody", kFullPassword}, {"full", ""}, {"", kFullPassword},
                 {"full", kViewerPassword}};
    for (const auto& w : wrong) {
        const RawAnswer answer = SignIn(w.name, w.password);
        EXPECT_EQ(answer.status, 401) << w.name << " / " << w.password;
        EXPECT_EQ(answer.headers.count("set-cookie"), 0u);
        // Searching for an empty string succeeds at position 0 in any text, so the row with no
        // password looks for a control character instead, which JSON never holds unescaped.
        EXPECT_EQ(answer.body.find(w.password[0] ? w.password : "\x01"), std::string::npos) << "a password echoed";
    }
}

TEST_P(ConsoleServerTest, ReadsNeedALiveSessionThatEndsWhenIdleOrSignedOut) {
    const Session s = SignInAs("full", kFullPassword);
    EXPECT_EQ(Send(Get("/api/audit")).status, 401);
    EXPECT_EQ(Send(Get("/api/audit", "0123456789abcdef")).status, 401);
    EXPECT_EQ(Send(Get("/api/audit", s.cookie)).status, 200);
    now += 29 * 60;  // within the idle time, which each request starts again
    EXPECT_EQ(Send(Get("/api/audit", s.cookie)).status, 200);
    // The clock is now 59 minutes past the sign-in but exactly 30 past the last accepted request,
    // and a full 30 minutes idle already ends the session.
    now += 30 * 60;
    EXPECT_EQ(Send(Get("/api/audit", s.cookie)).status, 401);

    const Session again = SignInAs("full", kFullPassword);
    // Signing out is accepted with an empty token, unlike the changes. The old cookie value is
    // then sent again, to show that the session ended on the server and not just in the browser.
    EXPECT_EQ(Send(Post("/api/signout", "", again.cookie, "")).status, 200);
    EXPECT_EQ(Send(Get("/api/audit", again.cookie)).status, 401);
}

TEST_P(ConsoleServerTest, AChangeNeedsTheOwnOriginTheSessionsTokenAndTheFullRole) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    const std::int64_t start = Balance(player.playerId);
    const Session full = SignInAs("full", kFullPassword);
    const Session viewer = SignInAs("viewer", kViewerPassword);
    const std::string body = nlohmann::json{{"coins", 10}, {"reason", "test"}}.dump();
    const std::string path = "/api/players/" + player.playerId + "/grant";
    // Each row spoils one thing in a request that would otherwise pass. The other site differs
    // from the console by port alone, which makes it another origin, and the cross-site fetch has
    // the right origin and token, so its extra header must be enough to refuse it. A missing
    // session gives 401, a lack of permission 403 and a bad body 400.
    const struct {
        const char* what;
        Request request;
        int status;
    } cases[] = {
        {"no session", Post(path, body, "", full.csrf), 401},
        {"another site", Post(path, body, full.cookie, full.csrf, "http://127.0.0.1:1"), 403},
        {"no origin", Post(path, body, full.cookie, full.csrf, ""), 403},
        {"a cross-site fetch", Post(path, body, full.cookie, full.csrf, std::nullopt, "Sec-Fetch-Site: cross-site\r\n"), 403},
        {"no token", Post(path, body, full.cookie, ""), 403},
        {"another session's token", Post(path, body, full.cookie, viewer.csrf), 403},
        {"a read-only operator", Post(path, body, viewer.cookie, viewer.csrf), 403},
        {"a body that is no JSON object", Post(path, "[1]", full.cookie, full.csrf), 400},
    };
    for (const auto& c : cases) {
        const RawAnswer answer = Send(c.request);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    }
    EXPECT_EQ(Balance(player.playerId), start) << "a refused request moved coins";
    EXPECT_TRUE(Read(full, "/api/audit").empty());

    // The same path and values as in the refused rows, now with nothing spoiled. Its success shows
    // that those rows failed for their one flaw and not because the grant itself was impossible.
    const RawAnswer granted = Change(full, path, {{"coins", 10}, {"reason", "test"}});
    EXPECT_EQ(granted.status, 200) << granted.body;
    EXPECT_EQ(Balance(player.playerId), start + 10);
    // The viewer reads all the same.
    EXPECT_EQ(Read(viewer, "/api/players/" + player.playerId)["balance"], start + 10);
}

TEST_P(ConsoleServerTest, EveryChangeIsAuditedWithWhoWhatBeforeAndAfter) {
    const SignedIn player = backend->SignIn(DeviceId(2));
    const std::int64_t start = Balance(player.playerId);
    const Session s = SignInAs("full", kFullPassword);
    const std::string base = "/api/players/" + player.playerId;
    // The steps run in order on one player and lean on each other: the unban expects the state the
    // ban left. Taking start + 1 coins would leave a balance of -1, hence 409, while taking 5 is
    // allowed. An empty before or after is not compared, as with the end of a mute, which depends
    // on the clock. Title data values are strings, so their audit text includes the quotes.
    const struct {
        std::string path;
        nlohmann::json body;
        int status;
        std::string action, before, after;  // the audit entry it writes ("" action: none)
    } steps[] = {
        {base + "/ban", {{"banned", true}, {"reason", "abuse"}}, 200, "ban", R"({"banned":false})", R"({"banned":true})"},
        {base + "/ban", {{"banned", false}}, 400, "", "", ""},  // no reason
        {base + "/ban", {{"banned", false}, {"reason", "appeal"}}, 200, "unban", R"({"banned":true})", R"({"banned":false})"},
        {base + "/grant", {{"coins", -(start + 1)}, {"reason", "too much"}}, 409, "", "", ""},
        {base + "/grant", {{"coins", 0}, {"reason", "nothing"}}, 400, "", "", ""},
        {base + "/grant", {{"coins", -5}, {"reason", "refund"}}, 200, "grant", "{\"balance\":" + std::to_string(start) + "}", ""},
        {base + "/mute", {{"minutes", -1}, {"reason", "spam"}}, 400, "", "", ""},
        {base + "/mute", {{"minutes", 10}, {"reason", "spam"}}, 200, "mute", R"({"mutedUntil":0})", ""},
        {"/api/players/NOBODY/grant", {{"coins", 5}, {"reason", "x"}}, 404, "", "", ""},
        {"/api/title-data", {{"key", "entry_price"}, {"value", "many"}}, 400, "", "", ""},
        {"/api/title-data", {{"key", "entry_price"}, {"value", "55"}}, 200, "title-data", "\"40\"", "\"55\""},
        {"/api/news", {{"title", "T"}, {"texts", {{"German", "nur Deutsch"}}}}, 400, "", "", ""},
        {"/api/news", {{"title", "T"}, {"texts", {{"English", "<b>hi</b>"}}}}, 200, "news", "", ""},
        {"/api/catalog", {{"itemId", "hat_new"}, {"itemClass", "hat"}, {"displayName", "New"}, {"price", 5},
                          {"picture", "R0lGODlh"}}, 400, "", "", ""},  // a GIF, not a PNG or JPEG
        {"/api/catalog", {{"itemId", "../x"}, {"itemClass", "hat"}, {"displayName", "New"}, {"price", 5}}, 400, "", "", ""},
        {"/api/catalog", {{"itemId", "hat_new"}, {"itemClass", "hat"}, {"displayName", "New"}, {"price", 5}}, 200,
         "catalog", "", ""},
        {"/api/chat/announce", {{"text", ""}}, 400, "", "", ""},
        {"/api/chat/announce", {{"text", "restart at noon"}}, 200, "announce", "", "\"restart at noon\""},
    };
    // Counts the accepted steps so far. The ban makes it 1, the refused ban without a reason
    // leaves it at 1, and the unban makes it 2, so both a missing entry and a surplus one are
    // caught at the step that caused it.
    std::size_t audited = 0;
    for (const auto& step : steps) {
        const RawAnswer answer = Change(s, step.path, step.body);
        ASSERT_EQ(answer.status, step.status) << step.path << " " << step.body << ": " << answer.body;
        const nlohmann::json audit = Read(s, "/api/audit");
        if (step.action.empty()) {
            EXPECT_EQ(audit.size(), audited) << "a refused change was audited: " << step.path;
            continue;
        }
        ASSERT_EQ(audit.size(), ++audited) << step.path;
        // The newest entry comes first, so the front one belongs to the step just made.
        const nlohmann::json& entry = audit.front();
        EXPECT_EQ(entry["operator"], "full");
        EXPECT_EQ(entry["action"], step.action);
        EXPECT_GT(entry["atMs"].get<long long>(), 0);
        if (!step.before.empty()) {
            EXPECT_EQ(entry["before"], step.before) << step.path;
        }
        if (!step.after.empty()) {
            EXPECT_EQ(entry["after"], step.after) << step.path;
        }
        if (step.body.contains("reason")) {
            EXPECT_EQ(entry["reason"], step.body["reason"]);
        }
    }
    // Of the three grants to this player, just the refund of -5 went through.
    EXPECT_EQ(Balance(player.playerId), start - 5);
    const auto price = backend->db().InTransaction(
        [](soci::session& sql) { return backend::ReadTitleDataValue(sql, "entry_price"); });
    EXPECT_EQ(price, "55");
    // A player's page lists the changes made to that player.
    EXPECT_EQ(Read(s, base)["audit"].size(), 4u);
    // The clock has not moved in this test, so a mute of 10 minutes must still lie ahead.
    EXPECT_GT(Read(s, base)["mutedUntil"].get<long long>(), now.load());
}

// Every page's figures come from queries that both engines must answer alike (sums and counts
// of computed columns, searches with the pattern's own characters taken literally).
TEST_P(ConsoleServerTest, ThePagesFiguresAgreeWithTheStorage) {
    const services::testing::SignedIn player = backend->SignIn(DeviceId(3));
    backend->SignIn(DeviceId(4));
    const Session s = SignInAs("full", kFullPassword);
    ASSERT_EQ(Change(s, "/api/players/" + player.playerId + "/grant", {{"coins", -30}, {"reason", "fine"}}).status, 200);

    const nlohmann::json dashboard = Read(s, "/api/dashboard");
    // Sums over all the buckets rather than looking at the latest, so the test holds even if an
    // hour or a day turns while it runs.
    long long registered = 0, coinsIn = 0, coinsOut = 0;
    for (const auto& hour : dashboard["registrationsPerHour"]) registered += hour[1].get<long long>();
    for (const auto& day : dashboard["coinsPerDay"]) {
        coinsIn += day["in"].get<long long>();
        coinsOut += day["out"].get<long long>();
    }
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(dashboard["registrationsPerHour"].size(), 24u);
    // The player's 30 coins are added back, because the fine counts as going out and does not
    // lessen what came in. If both accounts began with 100, this is 70 + 30 + 100 = 200. Signing
    // in again with device 4 is how its player id is obtained.
    EXPECT_EQ(coinsIn, Balance(player.playerId) + 30 + Balance(backend->SignIn(DeviceId(4)).playerId));
    EXPECT_EQ(coinsOut, 30);
    EXPECT_TRUE(dashboard["playersOnline"].is_null()) << "no room service runs beside this console";

    // Both players still have their default names, which "Player" matches. In an SQL LIKE pattern
    // "%" and "_" are wildcards, so left unescaped each would find both players instead of none.
    const struct {
        std::string query;
        std::size_t found;
    } searches[] = {{player.playerId, 1}, {"Player", 2}, {"%", 0}, {"_", 0}, {"nobody", 0}};
    for (const auto& search : searches)
        EXPECT_EQ(Read(s, "/api/players?q=" + search.query).size(), search.found) << search.query;
    // An empty search is refused rather than taken to mean all players.
    EXPECT_EQ(Send(Get("/api/players?q=", s.cookie)).status, 400);

    const nlohmann::json profile = Read(s, "/api/players/" + player.playerId);
    EXPECT_EQ(profile["balance"], profile["ledgerSum"]);
    const auto& ledger = profile["ledger"];
    EXPECT_TRUE(std::any_of(ledger.begin(), ledger.end(), [](const nlohmann::json& row) {
        return row["amount"] == -30 && row["reason"] == "operator_grant";
    })) << ledger;
    EXPECT_EQ(profile["devices"].size(), 1u);
    EXPECT_EQ(Send(Get("/api/players/NOBODY", s.cookie)).status, 404);
    for (const char* path : {"/api/events", "/api/chat?after=0", "/api/catalog", "/api/news", "/api/matches"})
        Read(s, path);
}

// The matches page lists what the room service recorded, newest first, with the players' names
// (as text the page sets, whatever they hold) and how each match ended.
TEST_P(ConsoleServerTest, RecentMatchesAreTheRecordedOnesNewestFirst) {
    const Session s = SignInAs("full", kFullPassword);
    EXPECT_TRUE(Read(s, "/api/matches")["recent"].empty());
    const services::testing::SignedIn ana = backend->SignIn(DeviceId(7)), bob = backend->SignIn(DeviceId(8));
    ASSERT_EQ(backend->Call("UpdateDisplayName", {{"displayName", "Ana"}}, ana.ticket).status, 200);
    const std::string first = backend->RecordMatch(ana.playerId, bob.playerId);
    // The second player named is the one who left, so Ana is expected as the leaver and Bob as the
    // winner. In the first match Ana is named first and so sits on side 0.
    const std::string second = backend->RecordMatch(bob.playerId, ana.playerId, "left");

    const nlohmann::json recent = Read(s, "/api/matches")["recent"];
    ASSERT_EQ(recent.size(), 2u) << recent;
    std::set<std::string> ids;
    for (const auto& match : recent) {
        ids.insert(match["matchId"].get<std::string>());
        ASSERT_EQ(match["players"].size(), 2u) << match;
        EXPECT_EQ(match["players"][0]["side"], 0);
    }
    EXPECT_EQ(ids, (std::set<std::string>{first, second}));
    const auto left = std::find_if(recent.begin(), recent.end(), [&](const auto& m) { return m["matchId"] == second; });
    EXPECT_EQ((*left)["end"], "left");
    EXPECT_EQ((*left)["leaverId"], ana.playerId);
    EXPECT_EQ((*left)["winnerId"], bob.playerId);
    const auto won = std::find_if(recent.begin(), recent.end(), [&](const auto& m) { return m["matchId"] == first; });
    EXPECT_EQ((*won)["players"][0]["name"], "Ana");
}

// A retired item leaves the game's catalog and cannot be bought, while its owners keep it; sold
// again, it is back.
TEST_P(ConsoleServerTest, ARetiredItemIsSoldNoMoreUntilItIsSoldAgain) {
    const services::testing::SignedIn player = backend->SignIn(DeviceId(5));
    const Session s = SignInAs("full", kFullPassword);
    // Asks the game's API and not the console, so it shows what a player would see after the
    // operator's change.
    const auto listed = [&](const std::string& itemId) {
        const nlohmann::json catalog = backend->Call("GetCatalogItems", {}, player.ticket).data()["catalog"];
        return std::any_of(catalog.begin(), catalog.end(), [&](const nlohmann::json& item) { return item["ItemId"] == itemId; });
    };
    const auto buy = [&](const std::string& itemId, long long price) {
        return backend->Call("PurchaseItem", {{"itemId", itemId}, {"price", price}, {"currency", "CO"}}, player.ticket);
    };
    nlohmann::json catalog = Read(s, "/api/catalog");
    ASSERT_GE(catalog.size(), 2u);
    // The cheapest first, so a new player's coins buy them.
    std::sort(catalog.begin(), catalog.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["price"] < b["price"]; });
    // One item is bought before both are retired and the other is not, so the test can tell
    // keeping an item from being able to buy it. The prices read here are sent with each purchase.
    const std::string owned = catalog[0]["itemId"], other = catalog[1]["itemId"];
    ASSERT_EQ(buy(owned, catalog[0]["price"]).status, 200);

    for (const std::string& item : {owned, other})
        ASSERT_EQ(Change(s, "/api/catalog/retire", {{"itemId", item}, {"retired", true}}).status, 200) << item;
    EXPECT_FALSE(listed(owned));
    EXPECT_FALSE(listed(other));
    EXPECT_NE(buy(other, catalog[1]["price"]).status, 200);
    const nlohmann::json inventory = backend->Call("GetUserInventory", {}, player.ticket).data()["inventory"];
    EXPECT_EQ(inventory.size(), 1u) << "the owner keeps a retired item";
    EXPECT_EQ(Read(s, "/api/audit").front()["action"], "retire");
    EXPECT_EQ(Change(s, "/api/catalog/retire", {{"itemId", "no_such_item"}, {"retired", true}}).status, 404);

    ASSERT_EQ(Change(s, "/api/catalog/retire", {{"itemId", other}, {"retired", false}}).status, 200);
    EXPECT_TRUE(listed(other));
    // The player's coins have not changed since the refused purchase, so this success also shows
    // that the refusal came from the retirement and not from a lack of coins.
    EXPECT_EQ(buy(other, catalog[1]["price"]).status, 200);
}

TEST_P(ConsoleServerTest, FailedSignInsAreSlowedDownPerNameAndPerAddress) {
    // All three failures count against both the name "full" and the address 127.0.0.1. The third
    // is still answered plainly; the wait applies from the next attempt.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SignIn("full", "wrong guess").status, 401);
    const struct {
        const char* what;
        const char* name;
        const char* source;
    } blocked[] = {
        {"the right password of the guessed name", "full", "127.0.0.1"},
        {"the guessed name from another address", "full", "127.0.0.2"},
        {"another name from the guessing address", "viewer", "127.0.0.1"},
    };
    // Even the right password is refused during the wait, so a guesser cannot learn that a guess
    // was correct. All three rows report 10 s, which shows that blocked attempts do not lengthen
    // it.
    for (const auto& b : blocked) {
        const RawAnswer answer = SignIn(b.name, b.name == std::string("full") ? kFullPassword : kViewerPassword, b.source);
        EXPECT_EQ(answer.status, 429) << b.what << ": " << answer.body;
        EXPECT_NE(answer.body.find("try again in 10 s"), std::string::npos) << answer.body;
        EXPECT_EQ(HeaderOf(answer, "retry-after"), "10");
    }
    EXPECT_EQ(SignIn("viewer", kViewerPassword, "127.0.0.2").status, 200) << "another name from another address";
    // Exactly the announced time, so an attempt is let through again as soon as the full 10 s have
    // passed.
    now += 10;
    EXPECT_EQ(SignIn("full", "wrong again").status, 401);
    // Each further failure doubles the wait.
    const RawAnswer longer = SignIn("full", kFullPassword);
    EXPECT_EQ(longer.status, 429);
    EXPECT_NE(longer.body.find("try again in 20 s"), std::string::npos) << longer.body;
    now += 20;
    EXPECT_EQ(SignIn("full", kFullPassword).status, 200);
    // A success forgets the failures: one more wrong guess is refused plainly again.
    EXPECT_EQ(SignIn("full", "wrong").status, 401);
    // Were the four earlier failures still counted, for the name or for the address, the wrong
    // guess just before would have led to 429 here.
    EXPECT_EQ(SignIn("full", kFullPassword).status, 200);
}

TEST_P(ConsoleServerTest, PagesAreServedWithAPolicyThatRunsOnlyTheirOwnScripts) {
    // No cookie is sent: the pages load without a session, since the sign-in form has to be
    // reachable.
    for (const char* path : {"/console/", "/console/console.js", "/console/console.css"}) {
        const RawAnswer page = Send(Get(path));
        EXPECT_EQ(page.status, 200) << path;
        EXPECT_NE(HeaderOf(page, "content-security-policy").find("default-src 'self'"), std::string::npos) << path;
        EXPECT_EQ(HeaderOf(page, "x-content-type-options"), "nosniff");
    }
    // The raw connection sends the dots as written, whereas a browser would resolve them before
    // sending and the server would never see them.
    EXPECT_EQ(Send(Get("/console/../backend.db")).status, 404);
}

// Runs every TEST_P above once for each storage; without this line they would have no parameter to
// run with.
INSTANTIATE_TEST_SUITE_P(Storage, ConsoleServerTest, kBothStorages, StorageParamName);

TEST(ConsoleOperatorCommandTest, AddsOperatorsWithAHashedPasswordFromStandardInput) {
    TestBackend backend(Storage::Sqlite);
    // The steps share one database and run in order. Three refusals leave "ann" unknown, so the
    // fourth adds her and the fifth changes her password and role. A refused name or password
    // exits with 1, a wrong command line with 2.
    const struct {
        std::vector<std::string> words;
        std::string input;
        int exitCode;
        std::string printed;
    } steps[] = {
        {{"operator", "add", "ann"}, "short\n", 1, "10 to 128 bytes"},
        {{"operator", "add", "ann bob"}, "a long enough password\n", 1, "letters, digits"},
        {{"operator", "add", "ann", "--root"}, "a long enough password\n", 2, "usage"},
        {{"operator", "add", "ann", "--read-only"}, "a long enough password\r\n", 0, "operator ann added, read-only"},
        {{"operator", "add", "ann"}, "another long password\n", 0, "operator ann changed, full"},
    };
    for (const auto& step : steps) {
        std::istringstream in(step.input);
        std::ostringstream out, err;
        EXPECT_EQ(server::OperatorCommand(backend.db(), step.words, in, out, err), step.exitCode) << err.str();
        // Both streams are searched together, so a step need not say whether its message goes to
        // output or to errors.
        EXPECT_NE((out.str() + err.str()).find(step.printed), std::string::npos) << out.str() << err.str();
    }
    const auto record = backend.db().InTransaction([](soci::session& sql) { return server::FindOperator(sql, "ann"); });
    ASSERT_TRUE(record);
    EXPECT_EQ(record->role, server::OperatorRole::Full);
    EXPECT_EQ(record->passwordHash.find("another long password"), std::string::npos);
    EXPECT_TRUE(social::VerifyPassword("another long password", record->passwordHash));
    // The earlier password must stop working: adding an existing name replaces the record and does
    // not keep both.
    EXPECT_FALSE(social::VerifyPassword("a long enough password", record->passwordHash));
}

}  // namespace
}  // namespace services::testing
