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

}  // namespace
}  // namespace services::server
