// Requests the server must refuse whole: bodies that are not JSON or not of the
// operation's shape, fields of the wrong type, oversized bodies, unknown
// operations. Each gets a 4xx answer with an error code and a message, changes
// nothing, and leaves the server answering the next client.
#include <gtest/gtest.h>

#include "TestBackend.h"

namespace services::testing {
namespace {

// Sends the bodies as raw text, because many of them could not be built as a JSON object. The
// table mixes calls with and without a ticket, then the database counts show that none of them
// left a trace.
TEST(RequestsTest, MalformedRequestsAreRefusedAndChangeNothing) {
    TestBackend backend(Storage::Sqlite);
    const SignedIn player = backend.SignIn(DeviceId(1));
    // No case may register this device. It is used inside several bad login bodies, and the login
    // at the end creates its account for the first time.
    const std::string device = DeviceId(2);
    // The binary row passes its length of 4 explicitly, since its first byte is zero and would
    // otherwise end the string at once. Unknown names get 404 with separate codes, 1009 for a
    // script and 1006 for an operation; the oversized body gets 413.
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
    // Failures name the row through c.what. A missing error object ends the test, because the
    // message check after it would have nothing to read.
    for (const auto& c : cases) {
        const Answer answer = backend.Post(c.operation, c.body, c.withTicket ? player.ticket : "");
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.code(), c.code) << c.what << ": " << answer.body;
        ASSERT_TRUE(answer.body.contains("error")) << c.what;
        EXPECT_FALSE(answer.body["error"].value("message", "").empty()) << c.what;
    }
    // One account and one ledger row are what the sign-in at the top left behind. A login that
    // slipped through with createAccount would raise the first count.
    EXPECT_EQ(backend.Count("accounts"), 1);
    EXPECT_EQ(backend.Count("ledger"), 1);
    // Guards the PayOnlineMatchFee row: its list argument must be rejected before the script takes
    // a fee.
    EXPECT_EQ(backend.Count("paid_matches"), 0);
    // rfind with position 0 matches only at the start, so this tests for the prefix "Player". The
    // name given at sign-in is still there, not the 7 or the list from the bad updates.
    EXPECT_EQ(backend.Call("GetPlayerProfile", {}, player.ticket).data()["playerProfile"]["displayName"].get<std::string>().rfind("Player", 0), 0u);
    // The server still answers as before.
    EXPECT_EQ(backend.Call("LoginWithDevice", {{"deviceId", device}, {"createAccount", true}}).status, 200);
}

TEST(RequestsTest, OtherMethodsAndPathsGetTheApisErrorForm) {
    TestBackend backend(Storage::Sqlite);
    // A bare HTTP client is used because these cases need a GET and a path outside /api/.
    httplib::Client client("127.0.0.1", backend.port());
    // The requests are sent while this table is being built, in row order; the loop below just
    // examines the stored results.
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
        // An empty result means no HTTP answer arrived at all, so there would be no status or body
        // to look at.
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, c.status) << c.what;
        // The last argument turns exceptions off: a body that is not JSON becomes a discarded
        // value, which contains no "error", and the test fails with the body shown instead of
        // throwing.
        const auto body = nlohmann::json::parse(c.result->body, nullptr, false);
        ASSERT_TRUE(body.contains("error")) << c.what << ": " << c.result->body;
        EXPECT_EQ(body["error"]["code"], c.code) << c.what;
    }
}

}  // namespace
}  // namespace services::testing
