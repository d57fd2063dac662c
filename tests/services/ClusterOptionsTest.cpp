// The options of a node in a cluster: the Redis shared by the chat nodes, the load balancers
// the chat trusts, and the services the back-end announces at the balancer's host.
#include <gtest/gtest.h>

#include "services/server/ServerOptions.h"

namespace services::server {
namespace {

TEST(ClusterOptionsTest, ReadsTheOptionsOfANodeInACluster) {
    std::string problem;
    const auto options = ParseServerOptions({"--services", "backend", "--redis", "redis://10.0.0.5:6379",
                                             "--chat-trusted-proxy", "10.0.0.2,10.0.0.3", "--announce",
                                             "chat=8081,relay=8082"},
                                            problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->redisUrl, "redis://10.0.0.5:6379");
    EXPECT_EQ(options->chatTrustedProxies, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));
    EXPECT_EQ(options->announced, (std::vector<std::pair<std::string, int>>{{"chat", 8081}, {"relay", 8082}}));
}

TEST(ClusterOptionsTest, RefusesWhatNamesNoServiceOrNoServer) {
    const std::vector<std::vector<std::string>> cases = {
        {"--redis", "cache:6379"},
        {"--redis", "redis://"},
        {"--announce", "chat"},
        {"--announce", "chat=0"},
        {"--announce", "chat=70000"},
        {"--announce", "backend=8080"},
        {"--announce", "chat=8081,"},
        {"--announce", "=8081"},
    };
    for (const auto& args : cases) {
        std::string problem;
        EXPECT_FALSE(ParseServerOptions(args, problem)) << ::testing::PrintToString(args);
        EXPECT_FALSE(problem.empty()) << ::testing::PrintToString(args);
    }
}

}  // namespace
}  // namespace services::server
