// Where bacteria-server puts the operator's console: loopback on its own port unless
// --console-listen says otherwise, and then only with the console's own certificate.
#include <gtest/gtest.h>

#include "Process.h"
#include "services/server/ServerOptions.h"

namespace services::server {
namespace {

TEST(ConsoleOptionsTest, TheConsoleLeavesLoopbackOnlyWithACertificate) {
    const std::vector<std::string> tls = {"--console-cert", "c.pem", "--console-key", "k.pem"};
    const auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const struct {
        std::vector<std::string> args;
        std::string host;  // "" when the options are refused
        int port;
        std::string problem;  // found in the refusal
    } cases[] = {
        {{}, "127.0.0.1", 8784, ""},
        {{"--port", "0"}, "127.0.0.1", 0, ""},
        {{"--console-port", "9000", "--listen", "0.0.0.0"}, "127.0.0.1", 9000, ""},
        {{"--console-listen", "127.0.0.1:9001"}, "127.0.0.1", 9001, ""},
        {{"--console-listen", "[::1]:9002"}, "::1", 9002, ""},
        {{"--console-listen", "10.0.0.5:8784"}, "", 0, "give --console-cert and --console-key"},
        {{"--console-listen", "0.0.0.0:8784"}, "", 0, "is not loopback"},
        {with({"--console-listen", "10.0.0.5:8784"}, tls), "10.0.0.5", 8784, ""},
        {{"--console-listen", "10.0.0.5:8784", "--console-cert", "c.pem"}, "", 0, "go together"},
        {{"--console-listen", "10.0.0.5"}, "", 0, "ADDR:PORT"},
        {{"--console-listen", ":8784"}, "", 0, "ADDR:PORT"},
        {{"--console-listen", "10.0.0.5:99999"}, "", 0, "ADDR:PORT"},
        {{"--port", "0", "--console-listen", "127.0.0.1:9003"}, "127.0.0.1", 9003, ""},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto options = ParseServerOptions(c.args, problem);
        const std::string named = ::testing::PrintToString(c.args);
        if (c.host.empty()) {
            EXPECT_FALSE(options) << named;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << named << ": " << problem;
            continue;
        }
        ASSERT_TRUE(options) << named << ": " << problem;
        EXPECT_EQ(options->consoleHost, c.host) << named;
        EXPECT_EQ(options->PortOf("console"), c.port) << named;
        EXPECT_TRUE(options->Runs("console"));
    }
}

// The binary refuses to start at all rather than serve the console off loopback in clear.
TEST(ConsoleOptionsTest, TheServerDoesNotStartWithAnOpenConsoleInClear) {
    const testing::Finished run = testing::RunServerBinary({"--port", "0", "--console-listen", "192.0.2.1:8784"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--console-cert"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace services::server
