// Lines written while a request is served name that request, whoever writes
// them (the storage, a script), once; lines of other threads and of later
// work do not.
#include "services/common/ServerLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace services::testing {
namespace {

std::string Logged(const std::function<void()>& write) {
    ::testing::internal::CaptureStderr();
    write();
    return ::testing::internal::GetCapturedStderr();
}

TEST(ServerLogTest, LinesWrittenDuringARequestNameItOnce) {
    SetLogLevel(LogLevel::Info);
    const struct {
        const char* label;
        std::function<void()> write;
        const char* expected;  // what the line ends with
    } cases[] = {
        {"a line deep inside", [] { const LogRequestScope scope("5ca1ab1e"); LogWarning("storage slow"); },
         "warning: request 5ca1ab1e: storage slow\n"},
        {"a line naming it already", [] { const LogRequestScope scope("5ca1ab1e"); LogInfo("request 5ca1ab1e done"); },
         "info: request 5ca1ab1e done\n"},
        {"after the request", [] { { const LogRequestScope scope("5ca1ab1e"); } LogInfo("idle"); }, "info: idle\n"},
        {"an inner request inside an outer",
         [] {
             const LogRequestScope outer("0utter");
             { const LogRequestScope inner("1nner"); }
             LogInfo("back");
         },
         "info: request 0utter: back\n"},
        {"another thread meanwhile",
         [] {
             const LogRequestScope scope("5ca1ab1e");
             std::thread([] { LogInfo("elsewhere"); }).join();
         },
         "info: elsewhere\n"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        const std::string line = Logged(each.write);
        const std::string expected = each.expected;
        ASSERT_GE(line.size(), expected.size()) << line;
        EXPECT_EQ(line.substr(line.size() - expected.size()), expected);
    }
    SetLogLevel(LogLevel::Info);  // the default
}

}  // namespace
}  // namespace services::testing
