// The back-end's HTTP server under what a library client never sends: several
// requests in one write and broken framing. Its deadlines are made long here,
// so a server that waited for one before answering would never answer in time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RawHttp.h"
#include "TestBackend.h"

namespace services::testing {
namespace {

int ErrorCodeOf(const RawAnswer& answer) {
    const auto body = nlohmann::json::parse(answer.body, nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"].value("code", 0) : 0;
}

TEST(BackendHttpTest, BrokenFramingIsAnsweredAtOnceWithTheApisError) {
    TestBackend backend(Storage::Sqlite, {}, PatientLimits());
    const std::string signIn = nlohmann::json{{"deviceId", DeviceId(1)}, {"createAccount", true}}.dump();
    const std::string head = "POST /api/LoginWithDevice HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    const struct {
        const char* what;
        std::string request;
        int status;
        int code;
    } cases[] = {
        // Each leaves the connection open, so only an answer given at once arrives.
        {"a POST without a length", head + "\r\n" + signIn, 411, 1000},
        {"a length that is not a number", head + "Content-Length: abc\r\n\r\n" + signIn, 400, 1000},
        {"a length in hex", head + "Content-Length: 0x2\r\n\r\n{}", 400, 1000},
        {"two lengths that disagree", head + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{} ", 400, 1000},
        {"a length and a chunked body", head + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400, 1000},
        {"a declared body over 64 KiB, not sent", head + "Content-Length: 70000\r\n\r\n", 413, 1007},
        {"a chunked body over 64 KiB", head + "Transfer-Encoding: chunked\r\n\r\n11170\r\n" + std::string(70000, ' '), 413, 1007},
        {"a head over its limit", head + "X-Padding: " + std::string(20000, 'a') + "\r\n\r\n", 431, 1000},
        {"a request line that is not HTTP", "HELLO\r\n\r\n", 400, 1000},
        // What is well framed is served as before.
        {"a chunked body", head + "Transfer-Encoding: chunked\r\n\r\n" + [&] {
             char size[16];
             std::snprintf(size, sizeof size, "%zx", signIn.size());
             return std::string(size) + "\r\n" + signIn + "\r\n0\r\n\r\n";
         }(), 200, 0},
        {"a content path of 8,000 characters", "GET /content/" + std::string(8000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 404, 1024},
        {"the same length twice", head + "Content-Length: " + std::to_string(signIn.size()) + "\r\nContent-Length: " +
                                      std::to_string(signIn.size()) + "\r\n\r\n" + signIn, 200, 0},
    };
    for (const auto& c : cases) {
        RawConnection client(backend.port());
        ASSERT_TRUE(client.connected()) << c.what;
        ASSERT_TRUE(client.Send(c.request)) << c.what;
        const auto answer = client.Read();
        ASSERT_TRUE(answer) << c.what << ": no answer";
        EXPECT_EQ(answer->status, c.status) << c.what << ": " << answer->body;
        EXPECT_EQ(ErrorCodeOf(*answer), c.code) << c.what << ": " << answer->body;
        // A refusal of the framing closes the connection; the rest can be told from the next request.
        const bool framingRefused = c.status != 200 && c.status != 404;
        EXPECT_EQ(answer->headers.count("connection") && answer->headers.at("connection") == "close", framingRefused) << c.what;
    }
    EXPECT_EQ(backend.Count("accounts"), 1);
}

TEST(BackendHttpTest, PipelinedRequestsAreEachAnsweredInOrder) {
    TestBackend backend(Storage::Sqlite, {}, PatientLimits());
    const SignedIn player = backend.SignIn(DeviceId(1));
    const std::string ticket = std::string(backend::kTicketHeader) + ": " + player.ticket + "\r\n";
    const auto rename = [&](const std::string& name) {
        return RawPost("/api/UpdateDisplayName", nlohmann::json{{"displayName", name}}.dump(), ticket);
    };
    const std::string profile = RawPost("/api/GetPlayerProfile", "{}", ticket);

    RawConnection client(backend.port());
    ASSERT_TRUE(client.connected());
    // One write; the last asks to close once it is answered.
    ASSERT_TRUE(client.Send(rename("First") + profile + rename("Second") + profile +
                            RawPost("/api/GetPlayerProfile", "{}", ticket + "Connection: close\r\n")));
    const char* expectedNames[] = {nullptr, "First", nullptr, "Second", "Second"};
    for (int i = 0; i < 5; ++i) {
        const auto answer = client.Read();
        ASSERT_TRUE(answer) << "answer " << i << " missing";
        ASSERT_EQ(answer->status, 200) << i << ": " << answer->body;
        if (expectedNames[i]) {
            EXPECT_EQ(nlohmann::json::parse(answer->body)["data"]["playerProfile"]["displayName"], expectedNames[i]) << i;
        }
    }
    EXPECT_TRUE(client.ClosedWithoutAnswer());
    EXPECT_EQ(backend.Call("GetPlayerProfile", {}, player.ticket).data()["playerProfile"]["displayName"], "Second");
}

}  // namespace
}  // namespace services::testing
