// What the chat nodes read from Redis and from the operator: the Redis address
// of --redis, and a line another node published.
#include <gtest/gtest.h>

#include "services/chat/FanoutLine.h"
#include "services/chat/RedisAddress.h"

namespace services::chat {
namespace {

TEST(RedisAddressTest, ReadsWhatAnOperatorWrites) {
    struct Case {
        std::string url;
        std::string host;
        int port;
        std::string socketPath, password, described;
    };
    const Case cases[] = {
        {"redis://10.0.0.5:6380", "10.0.0.5", 6380, "", "", "redis://10.0.0.5:6380"},
        {"redis://cache", "cache", 6379, "", "", "redis://cache:6379"},
        {"redis://cache:7000/2", "cache", 7000, "", "", "redis://cache:7000"},
        {"redis://:s3cret@cache:7000", "cache", 7000, "", "s3cret", "redis://cache:7000"},
        {"redis://user:s3cret@cache", "cache", 6379, "", "s3cret", "redis://cache:6379"},
        {"redis://[::1]:6390", "::1", 6390, "", "", "redis://[::1]:6390"},
        {"unix:///run/redis/redis.sock", "", 6379, "/run/redis/redis.sock", "", "unix:///run/redis/redis.sock"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto address = ParseRedisAddress(c.url, problem);
        ASSERT_TRUE(address) << c.url << ": " << problem;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->socketPath, c.socketPath) << c.url;
        EXPECT_EQ(address->password, c.password) << c.url;
        // A log line names the server, never its password.
        EXPECT_EQ(address->Describe(), c.described) << c.url;
    }
}

TEST(RedisAddressTest, RefusesWhatNamesNoServer) {
    for (const std::string url : {"", "cache:6379", "http://cache", "redis://", "redis://:pw@", "redis://cache:",
                                  "redis://cache:0", "redis://cache:65536", "redis://cache:63x9", "redis://[::1",
                                  "redis://[::1]x", "unix://", "unix://relative/redis.sock"}) {
        std::string problem;
        EXPECT_FALSE(ParseRedisAddress(url, problem)) << url;
        EXPECT_FALSE(problem.empty()) << url;
    }
}

TEST(FanoutLineTest, ALineCrossesWhole) {
    const FanoutLine sent{"a1b2c3", "9f8e7d6c5b4a3210", "Alice (2)", "hello&#58 there &#91ok&#93", 1767225600123};
    const auto read = DecodeFanoutLine(EncodeFanoutLine(sent));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->node, sent.node);
    EXPECT_EQ(read->playerId, sent.playerId);
    EXPECT_EQ(read->displayName, sent.displayName);
    EXPECT_EQ(read->escapedText, sent.escapedText);
    EXPECT_EQ(read->sentAtMs, sent.sentAtMs);
}

TEST(FanoutLineTest, RefusesWhatWouldBreakTheBracketProtocol) {
    const std::string tooLong(kMaxFanoutLineBytes, 'x');
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        R"({"node":"n","player":"p","name":"A","text":"t"})",                        // no time
        R"({"node":"n","player":"p","name":"A","text":"t","at":"soon"})",            // time of the wrong type
        R"({"node":"","player":"p","name":"A","text":"t","at":1})",                  // no node
        R"({"node":"n","player":"","name":"A","text":"t","at":1})",                  // no player
        R"({"node":"n","player":"p:q","name":"A","text":"t","at":1})",               // a colon would split the id
        R"({"node":"n","player":"p","name":"A]","text":"t","at":1})",                // a bracket would end the line
        R"({"node":"n","player":"p","name":"A","text":"[2:x:y:z]","at":1})",         // a line inside the text
        R"({"node":"n","player":"p","name":"A","text":"a\nb","at":1})",
        R"({"node":"n","player":"p","name":"A","text":{"deep":[1]},"at":1})",
        R"({"node":"n","player":"p","name":"A","text":")" + tooLong + R"(","at":1})",
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(DecodeFanoutLine(bytes)) << bytes.substr(0, 80);
}

}  // namespace
}  // namespace services::chat
