// The social network's stand-in and the back-end's social sign-in, link and
// friends who play, against both real servers on loopback: the back-end takes
// an identity only from the network's own answer about a token.
#include <gtest/gtest.h>

#include "TestBackend.h"
#include "TestSocial.h"
#include "services/backend/Accounts.h"
#include "services/social/PasswordHash.h"

namespace services::testing {
namespace {

// Runs once per storage, with the back-end from the base fixture and a social server built on top
// of it. Tests reach both over HTTP, and go to the database only for what no answer shows.
class SocialTest : public BackendTest {
protected:
    // The base goes first because the social server is built on *backend. When the base has
    // skipped the test, social stays null and the test body does not run.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        social = std::make_unique<TestSocial>(*backend);
    }
    // The social server was built on the back-end, so it goes while that still exists. Resetting a
    // null pointer does nothing, which covers a skipped test and one that has already dropped
    // social itself.
    void TearDown() override { social.reset(); }

    // Sends no session ticket, so the token alone has to say who the caller is.
    Answer LoginWithToken(const std::string& token) { return backend->Call("LoginWithFacebook", {{"accessToken", token}}); }
    // With force left false, an identity that another account already holds is refused with 1042
    // instead of being taken over.
    Answer Link(const SignedIn& player, const std::string& token, bool force = false) {
        return backend->Call("LinkFacebookAccount", {{"accessToken", token}, {"forceLink", force}}, player.ticket);
    }
    // Reads the database directly. The playerId must belong to an existing account, because the
    // lookup's result is dereferenced as it comes.
    long long Balance(const std::string& playerId) {
        return backend->db().InTransaction([&](soci::session& sql) { return backend::FindAccount(sql, playerId)->balance; });
    }

    // Null in a skipped test, and after a test resets it to take the network away from the
    // back-end.
    std::unique_ptr<TestSocial> social;
};

// Both accounts get the same password, so only the salt can make the two stored hashes differ.
TEST_P(SocialTest, PasswordsAreKeptOnlyAsSaltedSlowHashes) {
    social->MakeAccount("Alice", "correct horse");
    social->MakeAccount("Bob", "correct horse");
    // The hashes are copied into a vector inside the transaction because a rowset fetches its rows
    // through the session, which must still be in use here.
    const auto hashes = backend->db().InTransaction([](soci::session& sql) {
        std::vector<std::string> stored;
        soci::rowset<std::string> rows = sql.prepare << "SELECT password_hash FROM social_accounts ORDER BY name_key";
        for (const std::string& hash : rows) stored.push_back(hash);
        return stored;
    });
    ASSERT_EQ(hashes.size(), 2u);
    for (const std::string& hash : hashes) {
        EXPECT_EQ(hash.find("correct"), std::string::npos) << hash;
        // rfind with position 0 can match only at the very start, so this is a prefix check, not a
        // search.
        EXPECT_EQ(hash.rfind("pbkdf2-sha256$", 0), 0u) << hash;
    }
    EXPECT_NE(hashes[0], hashes[1]) << "the same password must hash differently under different salts";
    EXPECT_TRUE(social::VerifyPassword("correct horse", hashes[0]));
    // Only the last letter differs, so a comparison that stopped short of the whole password would
    // be caught.
    EXPECT_FALSE(social::VerifyPassword("correct horsf", hashes[0]));
    // The server's own count of rounds, not the tests' quicker one.
    EXPECT_EQ(social::HashPassword("x").rfind("pbkdf2-sha256$200000$", 0), 0u);
}

// Each refusal must carry an error object as well as its status, and none of them may leave an
// account behind.
TEST_P(SocialTest, SignInAndSignUpRefuseWhatTheyMust) {
    social->MakeAccount("Alice");
    // A wrong password and an unknown name expect the same 401, so the status does not tell which
    // names exist. "ALICE" comes with a password of good length, which leaves the name as the
    // reason for its 409.
    const struct {
        const char* label;
        std::string path;
        nlohmann::json body;
        int status;
    } cases[] = {
        {"wrong password", "/oauth/token", {{"grant_type", "password"}, {"username", "Alice"}, {"password", "nope-nope"}}, 401},
        {"unknown name", "/oauth/token", {{"grant_type", "password"}, {"username", "Nobody"}, {"password", "password1"}}, 401},
        {"taken name, other case", "/oauth/signup", {{"name", "ALICE"}, {"password", "password1"}}, 409},
        {"short password", "/oauth/signup", {{"name", "Carol"}, {"password", "abc"}}, 400},
        {"bad name", "/oauth/signup", {{"name", "<script>"}, {"password", "password1"}}, 400},
        {"unknown grant", "/oauth/token", {{"grant_type", "magic"}}, 400},
    };
    for (const auto& c : cases) {
        const Answer answer = social->Post(c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.label << ": " << answer.body;
        EXPECT_TRUE(answer.body["error"].is_object()) << c.label;
    }
    // Three of the cases are sign-ups, so a count still at one shows that none of them was stored
    // before it was refused.
    EXPECT_EQ(backend->Count("social_accounts"), 1);
}

// The player is linked to Alice first, so a refusal in the loop comes from the token and not from
// a missing link.
TEST_P(SocialTest, ForgedExpiredAndRevokedTokensAreRefusedByTheBackEnd) {
    const std::string aliceId = social->MakeAccount("Alice");
    const SignedIn player = backend->SignIn(DeviceId(1));
    const std::string good = social->SignIn("Alice");
    ASSERT_EQ(Link(player, good).status, 200);

    // The same network with tokens that are over the moment they are made.
    social::SocialSettings instant;
    // Only the access token's lifetime is cut. Refresh tokens keep their default, which the
    // refresh at the end of this test depends on.
    instant.lifetimes.accessSeconds = 0;
    TestSocial expiring(*backend, instant);
    const std::string expired = expiring.SignIn("Alice");

    // A second sign-in gives a token to revoke while the first one, good, stays valid. The last
    // check of the test signs in with good and so shows that revoking one token leaves the other
    // alone.
    const std::string revoked = social->SignIn("Alice");
    ASSERT_EQ(social->Post("/oauth/revoke", nlohmann::json::object(), revoked).status, 200);

    // Tokens the network does not vouch for give 1040. The last one is genuine but was granted
    // only "user_likes", and that gives 1044 instead.
    const struct {
        const char* label;
        std::string token;
        int code;
    } cases[] = {
        {"forged", std::string(64, 'a'), 1040},
        {"not even hex", "Alice's token", 1040},
        {"expired", expired, 1040},
        {"revoked", revoked, 1040},
        {"profile permission missing", social->SignIn("Alice", "password1", nlohmann::json::array({"user_likes"})), 1044},
    };
    // Both operations that take a token are tried with each one, so login and link have to agree
    // on the code.
    for (const auto& c : cases) {
        EXPECT_EQ(LoginWithToken(c.token).code(), c.code) << c.label;
        EXPECT_EQ(Link(player, c.token).code(), c.code) << c.label;
    }
    // A malformed link is refused as such before its token is looked at, good or forged.
    for (const std::string& token : {std::string(64, 'a'), good}) {
        // "yes" is text where a boolean belongs. If the token were checked first, the forged one
        // would give 1040 here; code 1000 for both tokens proves the order.
        const Answer answer =
            backend->Call("LinkFacebookAccount", {{"accessToken", token}, {"forceLink", "yes"}}, player.ticket);
        EXPECT_EQ(answer.status, 400) << answer.body;
        EXPECT_EQ(answer.code(), 1000) << answer.body;
    }
    // A refreshed token signs in again.
    const Answer refreshed = expiring.Post("/oauth/token", {{"grant_type", "refresh_token"}, {"refresh_token", [&] {
        // A password sign-in supplies the refresh token. If it fails, the default "" is sent
        // instead and the status check on the refresh reports it.
        return expiring.Post("/oauth/token", {{"grant_type", "password"}, {"username", "Alice"}, {"password", "password1"},
                                              {"scope", {"public_profile"}}}).body.value("refresh_token", "");
    }()}});
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    EXPECT_EQ(refreshed.body["user_id"], aliceId);
    EXPECT_EQ(LoginWithToken(good).data()["playerId"], player.playerId);
}

// One token is used throughout, so the only thing that changes between the 404 and the successful
// sign-in is the link.
TEST_P(SocialTest, AnUnknownIdentityIsNotFoundUntilLinkedThenSignsInToItsAccount) {
    social->MakeAccount("Alice");
    const std::string token = social->SignIn("Alice");
    const Answer unknown = LoginWithToken(token);
    // A valid identity with no account behind it gets 404 and 1001, distinct from the 1040 of a
    // bad token.
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.code(), 1001);
    EXPECT_EQ(backend->Count("accounts"), 0) << "a social sign-in makes no account";

    const SignedIn player = backend->SignIn(DeviceId(1));
    const Answer linked = Link(player, token);
    ASSERT_EQ(linked.status, 200) << linked.body;
    // Repeating one's own link succeeds with moved false; 1042 is for an identity held by a
    // different account.
    EXPECT_EQ(Link(player, token).data()["moved"], false) << "linking again changes nothing";
    const Answer signedIn = LoginWithToken(token);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    EXPECT_EQ(signedIn.data()["playerId"], player.playerId);
    EXPECT_FALSE(signedIn.data()["sessionTicket"].get<std::string>().empty());
}

TEST_P(SocialTest, MovingADeviceToTheIdentitysAccountKeepsThatAccountAndLeavesTheOldOne) {
    social->MakeAccount("Alice");
    // The identity's account, made on a first phone, with coins of its own.
    const SignedIn first = backend->SignIn(DeviceId(1));
    ASSERT_EQ(Link(first, social->SignIn("Alice")).status, 200);
    ASSERT_EQ(backend->Call("ExecuteScript", {{"functionName", "PayOnlineMatchFee"}}, first.ticket).status, 200);
    // Read after the fee, so this is what the account holds at the moment of the move and must
    // still hold after it.
    const long long firstBalance = Balance(first.playerId);
    // A second phone has an account of its own and another identity cannot take Alice's.
    const SignedIn second = backend->SignIn(DeviceId(2));
    const std::string token = social->SignIn("Alice");
    EXPECT_EQ(Link(second, token).code(), 1042);

    // The move as the game makes it: unlink the device, sign in with the token, link the device.
    ASSERT_EQ(backend->Call("UnlinkDevice", {{"deviceId", DeviceId(2)}}, second.ticket).status, 200);
    const Answer moved = LoginWithToken(token);
    ASSERT_EQ(moved.status, 200) << moved.body;
    EXPECT_EQ(moved.data()["playerId"], first.playerId);
    // This ticket belongs to the first account, so the link below ties the second device to that
    // account. The device had to be unlinked with the second account's ticket beforehand.
    const std::string ticket = moved.data()["sessionTicket"];
    ASSERT_EQ(backend->Call("LinkDevice", {{"deviceId", DeviceId(2)}}, ticket).status, 200);

    // No createAccount flag is sent, so the sign-in has to find an account that is already tied to
    // the device.
    const Answer again = backend->Call("LoginWithDevice", {{"deviceId", DeviceId(2)}});
    EXPECT_EQ(again.data()["playerId"], first.playerId) << "the second phone now reaches the identity's account";
    EXPECT_EQ(Balance(first.playerId), firstBalance);
    EXPECT_EQ(backend->Count("accounts"), 2) << "the account left behind stays on the server";
}

// Bob is a friend who plays, Carol a friend without a back-end account, and Dave a player who is
// nobody's friend. Only Bob may appear in Alice's list.
TEST_P(SocialTest, FriendsWhoPlayComeTaggedFromTheLinkedIdentitysFriends) {
    const std::string alice = social->MakeAccount("Alice");
    const std::string bob = social->MakeAccount("Bob");
    const std::string carol = social->MakeAccount("Carol");  // a friend who never plays
    const std::string dave = social->MakeAccount("Dave");    // plays, not a friend
    social->Befriend(alice, bob);
    social->Befriend(alice, carol);
    const SignedIn a = backend->SignIn(DeviceId(1));
    const SignedIn b = backend->SignIn(DeviceId(2));
    const SignedIn d = backend->SignIn(DeviceId(4));
    ASSERT_EQ(Link(a, social->SignIn("Alice")).status, 200);
    ASSERT_EQ(Link(b, social->SignIn("Bob")).status, 200);
    ASSERT_EQ(Link(d, social->SignIn("Dave")).status, 200);

    // Gives the list as pairs of player id and tags, in the order of the answer, so that one
    // comparison covers membership, tags and duplicates.
    const auto friendIds = [&](const SignedIn& player, bool include) {
        const Answer list = backend->Call("GetFriendsList", {{"includeFacebookFriends", include}}, player.ticket);
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // lambda that returns one.
        EXPECT_EQ(list.status, 200) << list.body;
        std::vector<std::pair<std::string, nlohmann::json>> found;
        for (const auto& entry : list.data()["friends"]) found.emplace_back(entry["friendPlayerId"], entry["tags"]);
        return found;
    };
    using Entries = std::vector<std::pair<std::string, nlohmann::json>>;
    EXPECT_EQ(friendIds(a, true), (Entries{{b.playerId, {"friend_fb"}}}));
    // A single Befriend(alice, bob) must show from both sides.
    EXPECT_EQ(friendIds(b, true), (Entries{{a.playerId, {"friend_fb"}}}));
    EXPECT_EQ(friendIds(a, false), Entries{});
    EXPECT_EQ(friendIds(d, true), Entries{});

    // A friend on both networks is listed once, with the back-end's relation.
    const Answer request = backend->Call("ExecuteScript",
                                         {{"functionName", "SendFriendRequest"}, {"functionParameter", {{"receiver", b.playerId}}}},
                                         a.ticket);
    ASSERT_EQ(request.status, 200);
    // Still one entry for Bob, and "request_to" has replaced "friend_fb" instead of joining it.
    EXPECT_EQ(friendIds(a, true), (Entries{{b.playerId, {"request_to"}}}));

    // Without the network the list still comes, with the back-end's own relations only.
    social.reset();
    // The helper also expects status 200, so losing the network must not turn the call into an
    // error.
    EXPECT_EQ(friendIds(a, true), (Entries{{b.playerId, {"request_to"}}}));
}

INSTANTIATE_TEST_SUITE_P(Storage, SocialTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
