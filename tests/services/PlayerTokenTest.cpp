// The tokens the back-end signs for the room service and the chat: only an
// untouched token of the right key, audience and time is accepted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestBackend.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"

namespace services::testing {
namespace {

// Thirty-two characters, which is the smallest size the key file test accepts for a generated key.
// It signs the tokens here and later serves as the environment setting.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

TEST(PlayerTokenTest, OnlyAnUntouchedCurrentTokenForTheAudienceIsAccepted) {
    // Verification takes the time as an argument, so a fixed moment makes the expiry cases exact,
    // whatever the machine's clock says.
    const std::int64_t now = 1'800'000'000;
    const std::string token = SignPlayerToken(kKey, {"relay", "A1B2C3D4E5F60718", now + 60});
    const auto claims = VerifyPlayerToken(kKey, token, "relay", now);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, "A1B2C3D4E5F60718");
    EXPECT_EQ(claims->expiresAt, now + 60);

    // Swaps one payload character for a letter that is sure to differ. Both 'A' and 'B' are valid
    // base64, so the case tests the signature check and not just the decoding.
    std::string flipped = token;
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    // The spliced token joins the forged payload to the original's dot and signature. Both tokens
    // were signed with the right key, so the mismatch between the halves is what must be noticed.
    const std::string forged = SignPlayerToken(kKey, {"relay", "SOMEONEELSE00000", now + 60});
    const std::string spliced = forged.substr(0, forged.find('.')) + token.substr(token.find('.'));
    // Except for the tampered or malformed tokens, a row changes one argument of the accepted call
    // above. The expired row asks at exactly now + 60, the token's own expiresAt, so a token is
    // already invalid in that second.
    const struct {
        const char* what;
        std::string key, token, audience;
        std::int64_t now;
    } refused[] = {
        {"another key", "another key of thirty-two characters!", token, "relay", now},
        {"another audience", kKey, token, "chat", now},
        {"expired", kKey, token, "relay", now + 60},
        {"a changed payload", kKey, flipped, "relay", now},
        {"another player's payload with this signature", kKey, spliced, "relay", now},
        {"no signature", kKey, token.substr(0, token.find('.')), "relay", now},
        {"empty", kKey, "", "relay", now},
        {"not base64", kKey, "!!!.???", "relay", now},
        {"huge", kKey, std::string(100000, 'A') + "." + std::string(100, 'A'), "relay", now},
    };
    for (const auto& c : refused) EXPECT_FALSE(VerifyPlayerToken(c.key, c.token, c.audience, c.now)) << c.what;
}

TEST(PlayerTokenTest, KeyFileIsMadeOnceAndReadableOnlyByTheServer) {
    // The setting takes precedence over the file, so one inherited from the shell would keep the
    // file from being tested.
    unsetenv("BACTERIA_TOKEN_KEY");
    // The process id keeps test runs that overlap on one machine out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("bacteria-key-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string first = LoadOrCreateTokenKey(dir.string());
    EXPECT_GE(first.size(), 32u);
    EXPECT_EQ(LoadOrCreateTokenKey(dir.string()), first);
    struct stat info {};
    ASSERT_EQ(stat((dir / "token.key").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A setting wins over the file; a setting too short to be a key is refused.
    setenv("BACTERIA_TOKEN_KEY", kKey, 1);
    EXPECT_EQ(LoadOrCreateTokenKey(dir.string()), kKey);
    setenv("BACTERIA_TOKEN_KEY", "short", 1);
    EXPECT_THROW(LoadOrCreateTokenKey(dir.string()), std::runtime_error);
    // The environment belongs to the whole process, so a leftover "short" would reach later tests
    // in this binary.
    unsetenv("BACTERIA_TOKEN_KEY");
    std::filesystem::remove_all(dir);
}

// Each server's token is good for that server only: a chat token must not open a room, nor the
// other way round.
TEST(PlayerTokenTest, EachServiceTokenNamesTheSignedInPlayerForItsOwnServiceOnly) {
    TestBackend backend(Storage::Sqlite);
    const SignedIn player = backend.SignIn(DeviceId(1));
    const struct {
        const char* operation;
        const char* audience;
        const char* otherAudience;
    } cases[] = {{"GetRoomServiceToken", "relay", "chat"}, {"GetChatToken", "chat", "relay"}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.operation);
        const Answer answer = backend.Call(each.operation, {}, player.ticket);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const std::string token = answer.data()["token"].get<std::string>();
        const auto claims = VerifyPlayerToken(backend.settings().tokenKey, token, each.audience, NowSeconds());
        ASSERT_TRUE(claims);
        EXPECT_EQ(claims->playerId, player.playerId);
        EXPECT_EQ(answer.data()["playerId"], player.playerId);
        EXPECT_EQ(answer.data()["expiresAt"].get<std::int64_t>(), claims->expiresAt);
        // Same key, token and time scale as the accepted call; the audience alone makes the
        // difference.
        EXPECT_FALSE(VerifyPlayerToken(backend.settings().tokenKey, token, each.otherAudience, NowSeconds()));
        // Without a session ticket there is no player to name, so the call gets error 1003.
        EXPECT_EQ(backend.Call(each.operation).code(), 1003);
    }
}

}  // namespace
}  // namespace services::testing
