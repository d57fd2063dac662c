// The profile's avatar address: what it accepts, what it refuses, and that
// other players see it in the profile.
#include <gtest/gtest.h>

#include "TestBackend.h"

namespace services::testing {
namespace {

class ProfileTest : public BackendTest {};

TEST_P(ProfileTest, AvatarAddressIsAWebAddressOrAContentKey) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    const SignedIn viewer = backend->SignIn(DeviceId(2));
    // Accepted are full http or https addresses, plain content keys and the empty text. The
    // refused rows cover other schemes, a missing host, spaces, quotes, paths, and texts that are
    // too long.
    const struct {
        std::string url;
        bool accepted;
    } cases[] = {
        {"https://example.org/icons/a.png", true},
        {"http://127.0.0.1:8780/content/icon_1.png?v=2", true},
        {"icon_3.png", true},
        {"", true},  // back to the default icon
        {"ftp://example.org/a.png", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://exa mple.org/a.png", false},
        {"https://example.org/\"onload=\"x", false},
        {"/etc/passwd", false},
        {"Icons/../../secret", false},
        {"Icons//a.png", false},
        {"file:///etc/passwd", false},
        {"https://example.org/" + std::string(500, 'a'), false},
        {std::string(129, 'a'), false},
        {".hidden.png", false},
    };
    // Holds the last accepted address. After the empty row it stays empty, so each refused row
    // must leave the profile with no address rather than with its own.
    std::string current;
    for (const auto& c : cases) {
        // The label is cut to 60 characters to keep the 500-letter row readable.
        SCOPED_TRACE(c.url.substr(0, 60));
        const Answer answer = backend->Call("UpdateAvatarUrl", {{"avatarUrl", c.url}}, player.ticket);
        EXPECT_EQ(answer.code(), c.accepted ? 0 : 1036) << answer.body;
        if (c.accepted) current = c.url;
        // Read with the second player's ticket, so the check covers what others see.
        const Answer profile = backend->Call("GetPlayerProfile", {{"playerId", player.playerId}}, viewer.ticket);
        EXPECT_EQ(profile.data()["playerProfile"]["avatarUrl"], current);
    }
    // A wrong type or a missing field is a malformed request, 1000, unlike a text that breaks the
    // address rules, 1036.
    EXPECT_EQ(backend->Call("UpdateAvatarUrl", {{"avatarUrl", 5}}, player.ticket).code(), 1000);
    EXPECT_EQ(backend->Call("UpdateAvatarUrl", {}, player.ticket).code(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Storage, ProfileTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
