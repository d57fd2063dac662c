// Where bacteria-server puts the room service: its own flag, else its default, except that
// --port 0 (free ports, as tests and parallel runs ask) frees the room service's port too.
#include <gtest/gtest.h>

#include "services/server/ServerOptions.h"

namespace services::server {
namespace {

TEST(RelayPortOptionTest, FreePortsForTheBackEndMeanFreePortsForTheRelay) {
    const struct {
        std::vector<std::string> args;
        int relayPort;
    } cases[] = {
        {{}, 8782},
        {{"--port", "0"}, 0},
        {{"--port", "0", "--relay-port", "9100"}, 9100},
        {{"--relay-port", "9100", "--port", "0"}, 9100},
        {{"--port", "9001"}, 8782},
        {{"--relay-port", "0"}, 0},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto options = ParseServerOptions(c.args, problem);
        ASSERT_TRUE(options) << problem;
        EXPECT_EQ(options->PortOf("relay"), c.relayPort) << ::testing::PrintToString(c.args);
        EXPECT_TRUE(options->Runs("relay"));
    }
}

// A relay without the back-end in its process reports finished matches to --backend-url.
TEST(RelayPortOptionTest, TheBackendUrlOfARelayRunningAloneIsAWebAddress) {
    const struct {
        std::string url;
        bool accepted;
    } cases[] = {
        {"http://10.0.0.2:8780", true},
        {"https://backend.example:443", true},
        {"10.0.0.2:8780", false},
        {"file:///etc/passwd", false},
        {"ftp://backend:21", false},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto options = ParseServerOptions({"--services", "relay", "--backend-url", c.url}, problem);
        EXPECT_EQ(options.has_value(), c.accepted) << c.url << ": " << problem;
        if (options) {
            EXPECT_EQ(options->backendUrl, c.url);
        }
    }
}

}  // namespace
}  // namespace services::server
