// What --server accepts, and the address the client is then pointed at.
#include "platform/Backend/BackendAddress.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Runs a table of typed addresses through ParseBackendAddress and compares the resulting URL, or
// expects a refusal with a reason. The accepted rows show the defaults, http and port 8780, filled
// in where they were left out, HTTPS turned into lower case and a trailing slash dropped.
TEST(BackendAddressTest, ReadsWhatPlayersTypeAndRefusesTheRest) {
    const struct {
        const char* typed;
        const char* url;  // null: refused
    } cases[] = {
        {"127.0.0.1", "http://127.0.0.1:8780"},
        {"127.0.0.1:9000", "http://127.0.0.1:9000"},
        {"http://play.example.org", "http://play.example.org:8780"},
        {"HTTPS://play.example.org:443/", "https://play.example.org:443"},
        {"[::1]:8790", "http://[::1]:8790"},
        {"[::1]", "http://[::1]:8780"},
        {"", nullptr},
        {"http://", nullptr},
        {":8780", nullptr},
        {"host:", nullptr},
        {"host:0", nullptr},
        {"host:65536", nullptr},
        {"host:80x", nullptr},
        {"host/api", nullptr},
        {"ftp://host", nullptr},
        {"ho st", nullptr},
        {"[::1", nullptr},
        {"[::1]x", nullptr},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto address = ParseBackendAddress(c.typed, &why);
        if (!c.url) {
            EXPECT_FALSE(address) << c.typed;
            EXPECT_FALSE(why.empty()) << c.typed;
            continue;
        }
        // An ASSERT, because the next line dereferences the address; a row wrongly refused ends
        // the test here and prints the parser's reason.
        ASSERT_TRUE(address) << c.typed << ": " << why;
        EXPECT_EQ(address->Url(), c.url) << c.typed;
    }
}

}  // namespace
}  // namespace platform
