// Which links the opener hands on: only mail and secure web links, nothing
// that could start a local file or program.
#include <gtest/gtest.h>

#include <string>

#include "platform/LinkOpener.h"

namespace {

// Puts a table of URLs through the link check and then asks the opener itself to refuse two bad
// targets. Only refused links reach OpenLink, so a passing run starts no program.
TEST(LinkOpenerTest, OpensOnlyMailAndSecureWebLinks) {
    const struct {
        // A std::string rather than a char pointer, so the last row can carry a NUL. Its length of
        // 14 is 12 characters of address, the NUL and the x; a pointer would stop after 12.
        std::string url;
        bool openable;
    } cases[] = {
        {"mailto:support@example.com?subject=Support%20(reason_bug)&body=hi", true},
        {"MAILTO:support@example.com", true},
        {"https://example.com/page?x=1", true},
        {"mailto:", false},
        {"https://", false},
        {"http://example.com", false},
        {"http://127.0.0.1:8783/pages/1638295432156782", true},
        {"http://127.0.0.1.example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {" mailto:a@b.c", false},
        {"mailto:a@b.c\n--version", false},
        {std::string("mailto:a@b.c\0x", 14), false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsOpenableLink(c.url), c.openable) << c.url;
}

TEST(LinkOpenerTest, RefusedLinkStartsNothing) {
    EXPECT_FALSE(platform::OpenLink("file:///etc/passwd"));
    EXPECT_FALSE(platform::OpenLink("-h"));
}

}  // namespace
