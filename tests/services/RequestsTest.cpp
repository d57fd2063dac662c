// Requests the server must refuse whole: bodies that are not JSON or not of the
// operation's shape, fields of the wrong type, oversized bodies, unknown
// operations. Each gets a 4xx answer with an error code and a message, changes
// nothing, and leaves the server answering the next client.
#include <gtest/gtest.h>

#include "TestBackend.h"

namespace services::testing {
namespace {

// Sends each body as raw text, because many of them could not be built as a JSON value, and looks
// at the stored rows only after all cases have run.
TEST(RequestsTest, MalformedRequestsAreRefusedAndChangeNothing) {
    TestBackend backend(Storage::Sqlite);
    // This sign-in makes the one account and the one ledger entry that the counts at the end allow
    // for.
    const SignedIn player = backend.SignIn(DeviceId(1));
    // A valid id that no account has yet. Bodies holding it are wrong only in their shape, and a
    // login wrongly accepted would show as a second account.
    const std::string device = DeviceId(2);
    // The binary case gives its length explicitly, as the text would otherwise end at its leading
    // NUL. The huge count is 2^64 - 1, which would turn into -1 if squeezed into a signed 64-bit
    // number. The nested lists take 40000 bytes and are expected to fail as bad JSON with 400,
    // while the body of over 200000 bytes is refused for its size with 413.
    const struct {
        const char* what;
        std::string operation;
        std::string body;
        bool withTicket;
        int status;
        int code;
    } cases[] = {
        {"not JSON", "LoginWithDevice", "{\"deviceId\": ", false, 400, 1000},
        {"binary junk", "LoginWithDevice", std::string("\x00\xff\xfe{", 4), false, 400, 1000},
        {"a JSON list", "LoginWithDevice", "[\"" + device + "\"]", false, 400, 1000},
        {"a JSON text", "LoginWithDevice", "\"" + device + "\"", false, 400, 1000},
        {"JSON null", "LoginWithDevice", "null", false, 400, 1000},
        {"no device id", "LoginWithDevice", "{\"createAccount\": true}", false, 400, 1000},
        {"a number for the device id", "LoginWithDevice", "{\"deviceId\": 12345678901234567890, \"createAccount\": true}", false, 400, 1000},
        {"a text for a flag", "LoginWithDevice", "{\"deviceId\": \"" + device + "\", \"createAccount\": \"yes\"}", false, 400, 1000},
        {"a short device id", "LoginWithDevice", "{\"deviceId\": \"abc\", \"createAccount\": true}", false, 400, 1000},
        {"a device id with spaces", "LoginWithDevice", "{\"deviceId\": \"0123456789 abcdef\", \"createAccount\": true}", false, 400, 1000},
        {"a number for a name", "UpdateDisplayName", "{\"displayName\": 7}", true, 400, 1000},
        {"a list for a name", "UpdateDisplayName", "{\"displayName\": [\"Neo\"]}", true, 400, 1000},
        {"a text for a count", "GetTitleNews", "{\"count\": \"1\"}", true, 400, 1000},
        {"a count out of range", "GetTitleNews", "{\"count\": 100000}", true, 400, 1000},
        {"a huge count", "GetTitleNews", "{\"count\": 18446744073709551615}", true, 400, 1000},
        {"a text for the keys", "GetTitleData", "{\"keys\": \"online\"}", true, 400, 1000},
        {"a script without a name", "ExecuteScript", "{}", true, 400, 1000},
        {"a script argument that is a list", "ExecuteScript", "{\"functionName\": \"PayOnlineMatchFee\", \"functionParameter\": [1]}", true, 400, 1000},
        {"an unknown script", "ExecuteScript", "{\"functionName\": \"MintCoins\"}", true, 404, 1009},
        {"an unknown operation", "AddCoins", "{}", true, 404, 1006},
        {"an oversized body", "LoginWithDevice", "{\"deviceId\": \"" + std::string(200000, 'a') + "\"}", false, 413, 1007},
        {"deeply nested JSON", "LoginWithDevice", std::string(20000, '[') + std::string(20000, ']'), false, 400, 1000},
    };
    for (const auto& c : cases) {
        // Cases without a ticket pass an empty one; those with a valid ticket show that the
        // refusal comes from the body or the name, not from a missing session.
        const Answer answer = backend.Post(c.operation, c.body, c.withTicket ? player.ticket : "");
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.code(), c.code) << c.what << ": " << answer.body;
        // Must stop the test when it fails: the next line indexes "error" in a const value, which
        // is undefined when the member is missing.
        ASSERT_TRUE(answer.body.contains("error")) << c.what;
        EXPECT_FALSE(answer.body["error"].value("message", "").empty()) << c.what;
    }
    // Still only the player's account and its first coins, and no paid match, although one case
    // names the fee script.
    EXPECT_EQ(backend.Count("accounts"), 1);
    EXPECT_EQ(backend.Count("ledger"), 1);
    EXPECT_EQ(backend.Count("paid_matches"), 0);
    // rfind with position 0 tests for a prefix: the generated name is still there, so neither
    // refused rename was stored.
    EXPECT_EQ(backend.Call("GetPlayerProfile", {}, player.ticket).data()["playerProfile"]["displayName"].get<std::string>().rfind("Player", 0), 0u);
    // The server still answers as before.
    EXPECT_EQ(backend.Call("LoginWithDevice", {{"deviceId", device}, {"createAccount", true}}).status, 200);
}

TEST(RequestsTest, OtherMethodsAndPathsGetTheApisErrorForm) {
    TestBackend backend(Storage::Sqlite);
    httplib::Client client("127.0.0.1", backend.port());
    // The requests are sent while this array is being built, one after another over the same
    // client; the loop below only checks their results. None carries a ticket, so the method and
    // the path must be judged without a session.
    const struct {
        const char* what;
        httplib::Result result;
        int status;
        int code;
    } cases[] = {
        {"GET of an operation", client.Get("/api/GetTitleData"), 405, 1010},
        {"a path outside the API", client.Post("/admin", "{}", "application/json"), 404, 1006},
        {"an operation name with odd characters", client.Post("/api/Get%20Title", "{}", "application/json"), 404, 1006},
    };
    for (const auto& c : cases) {
        // A result without a response must not be dereferenced, so a lost answer ends the test
        // here.
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, c.status) << c.what;
        // With exceptions off, a body that is not JSON gives a discarded value, for which
        // contains() is false; the next check then reports the body.
        const auto body = nlohmann::json::parse(c.result->body, nullptr, false);
        ASSERT_TRUE(body.contains("error")) << c.what << ": " << c.result->body;
        EXPECT_EQ(body["error"]["code"], c.code) << c.what;
    }
}

// An escaped NUL is valid JSON, but PostgreSQL would end the text there: an id read whole by the
// check and cut by the row would buy, write or befriend something else than was asked.
class NulTextTest : public BackendTest {};

// The cases put the NUL into values, into member names and into nested script arguments, since a
// check of top-level values alone would let the others through.
TEST_P(NulTextTest, TextsHoldingANulAreRefusedAsRequestsAndChangeNothing) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    const SignedIn other = backend->SignIn(DeviceId(2));
    // The doubled backslash keeps the escape as six characters in the request, and the server's
    // JSON parser turns it into the NUL. Cut there, the text would be exactly the other player's
    // id, so the lookup and the friend request would reach a real account.
    const std::string nulOther = other.playerId + "\\u0000junk";
    const struct {
        const char* what;
        std::string operation;
        std::string body;
    } cases[] = {
        {"an item id", "PurchaseItem", R"({"itemId": "hat_cap\u0000zzz", "price": 50, "currency": "CO"})"},
        {"a user-data value", "UpdateUserData", R"({"data": {"Hat": "abc\u0000def"}})"},
        {"a user-data key", "UpdateUserData", R"({"data": {"Hat\u0000x": "hat_cap"}})"},
        {"a profile lookup", "GetPlayerProfile", R"({"playerId": ")" + nulOther + R"("})"},
        {"a friend request", "ExecuteScript",
         R"({"functionName": "SendFriendRequest", "functionParameter": {"receiver": ")" + nulOther + R"("}})"},
        {"a display name", "UpdateDisplayName", R"({"displayName": "Neo\u0000"})"},
        {"a member name of a script argument", "ExecuteScript",
         R"({"functionName": "GetStats", "functionParameter": {"player\u0000Id": "x"}})"},
    };
    // Code 1000 marks the request itself as bad, so a case can't pass through a later refusal such
    // as an unknown item or player.
    for (const auto& c : cases) {
        const Answer answer = backend->Post(c.operation, c.body, player.ticket);
        EXPECT_EQ(answer.status, 400) << c.what << ": " << answer.body;
        EXPECT_EQ(answer.code(), 1000) << c.what << ": " << answer.body;
    }
    EXPECT_EQ(backend->Count("inventory"), 0);
    EXPECT_EQ(backend->Count("user_data"), 0);
    EXPECT_EQ(backend->Count("friendships"), 0);
    // One entry for each of the two sign-ins; a purchase that went through would have added a
    // third.
    EXPECT_EQ(backend->Count("ledger"), 2) << "only the two accounts' first coins";
    // The same texts without the NUL are taken.
    EXPECT_EQ(backend->Call("UpdateUserData", {{"data", {{"Hat", "abcdef"}}}}, player.ticket).status, 200);
    // Success here shows that the NUL alone caused the refusals, not the key, the id or the
    // ticket.
    EXPECT_EQ(backend->Call("GetPlayerProfile", {{"playerId", other.playerId}}, player.ticket).status, 200);
}

// Both storages must refuse alike, even though the cut described above belongs to PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Storage, NulTextTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
