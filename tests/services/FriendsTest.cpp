// Friends: requests, acceptance and removal change both sides of a relation
// and only relations the caller is a party to; the friend list with its tags
// and profiles; friendly-battle invitations.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "TestBackend.h"

namespace services::testing {
namespace {

// Three signed-in players act on each other through server scripts, and the tests read the outcome
// back from both players' friend lists or by counting stored rows, since a script's own reply
// tells only one side of the story. Script sends the call, ErrorOf turns the answer into an error
// name, and FriendsOf and StatusSeenBy fetch the current state anew, so nothing is cached between
// steps. Players, relations and invitations live in the fixture's backend, so within a test the
// order of calls matters. The expiry test alone builds a second backend, because it needs another
// setting.
class FriendsTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, not from this one, so without
        // this check the sign-ins would still run.
        if (IsSkipped()) return;
        // Different device ids give different players; the tests take them by index as a, b and c.
        for (int i = 0; i < 3; ++i) players.push_back(backend->SignIn(DeviceId(i + 1)));
    }

    // The ticket decides who acts, while the argument names only the other player. The answer is
    // returned unchecked, because some callers want the script's error through ErrorOf and others
    // the code of a refused request.
    Answer Script(const SignedIn& caller, const std::string& name, const nlohmann::json& argument) {
        return backend->Call("ExecuteScript", {{"functionName", name}, {"functionParameter", argument}}, caller.ticket);
    }

    // The script error's name, "" when the script ran.
    static std::string ErrorOf(const Answer& answer) {
        // A script that ends in an error still answers with HTTP 200 and carries the error inside
        // its data, so any other status means the call itself was refused. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(answer.status, 200) << answer.body;
        const auto& data = answer.data();
        return data.contains("error") ? data["error"]["error"].get<std::string>() : "";
    }

    // The caller's friend list: friend id -> the entry.
    std::map<std::string, nlohmann::json> FriendsOf(const SignedIn& caller) {
        const Answer list = backend->Call("GetFriendsList", {}, caller.ticket);
        EXPECT_EQ(list.status, 200) << list.body;
        std::map<std::string, nlohmann::json> entries;
        // Keyed by id, the entries can be looked up without relying on the order of the list. Two
        // entries for the same friend would collapse into one here, so the tests that must rule
        // out duplicates count the stored rows instead.
        for (const auto& entry : list.data()["friends"]) entries[entry["friendPlayerId"]] = entry;
        return entries;
    }

    // The status of caller's entry for other, "" when there is none.
    std::string StatusSeenBy(const SignedIn& caller, const SignedIn& other) {
        // The map is held in a local because the iterator below points into it.
        const auto entries = FriendsOf(caller);
        const auto found = entries.find(other.playerId);
        return found == entries.end() ? "" : found->second["status"].get<std::string>();
    }

    // Tests keep references to these elements, so nothing may be added once SetUp is done.
    std::vector<SignedIn> players;
};

// One relation is walked through its whole life, and each step starts from the state the step
// before it left. The rows can therefore not be reordered or removed singly: "b accepts" works
// only because a's first request still waits, and "a asks b anew" only because b removed the
// friendship.
TEST_P(FriendsTest, EachStepChangesBothSidesOrNothing) {
    const SignedIn &a = players[0], &b = players[1];
    const struct {
        const char* what;
        const SignedIn& caller;
        const char* script;
        // The argument's key depends on the script: "receiver" when sending a request, "userId"
        // when accepting or removing.
        const char* field;
        const SignedIn& other;
        std::string error;
        // A refused step repeats the statuses of the row above it, which is how the table says
        // that nothing changed. After "a accepts its own request" they are still request_to and
        // request_from: only the side that sees request_from can accept.
        std::string aSees, bSees;  // the status each side shows afterwards, "" for none
    } steps[] = {
        {"a asks b", a, "SendFriendRequest", "receiver", b, "", "request_to", "request_from"},
        {"a asks again", a, "SendFriendRequest", "receiver", b, "FriendRequestExists", "request_to", "request_from"},
        {"b asks a back", b, "SendFriendRequest", "receiver", a, "FriendRequestExists", "request_to", "request_from"},
        {"a accepts its own request", a, "AcceptFriendRequest", "userId", b, "FriendRequestNotFound", "request_to", "request_from"},
        {"b accepts", b, "AcceptFriendRequest", "userId", a, "", "friend", "friend"},
        {"b accepts again", b, "AcceptFriendRequest", "userId", a, "AlreadyFriends", "friend", "friend"},
        {"a asks a friend", a, "SendFriendRequest", "receiver", b, "AlreadyFriends", "friend", "friend"},
        {"b removes a", b, "RemoveFriend", "userId", a, "", "", ""},
        {"b removes a again", b, "RemoveFriend", "userId", a, "NotInFriendList", "", ""},
        {"b accepts what is gone", b, "AcceptFriendRequest", "userId", a, "FriendRequestNotFound", "", ""},
        {"a asks b anew", a, "SendFriendRequest", "receiver", b, "", "request_to", "request_from"},
        {"b refuses", b, "RemoveFriend", "userId", a, "", "", ""},
        {"b asks a", b, "SendFriendRequest", "receiver", a, "", "request_from", "request_to"},
        {"b withdraws", b, "RemoveFriend", "userId", a, "", "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The nested braces become a JSON object with one member, such as {"receiver": b's id}.
        EXPECT_EQ(ErrorOf(Script(step.caller, step.script, {{step.field, step.other.playerId}})), step.error);
        // Both lists are read after every step, refused or not, so a change written to one side
        // only shows up at once.
        EXPECT_EQ(StatusSeenBy(a, b), step.aSees);
        EXPECT_EQ(StatusSeenBy(b, a), step.bSees);
        // The third player is never touched.
        EXPECT_TRUE(FriendsOf(players[2]).empty());
    }
}

TEST_P(FriendsTest, RefusesOneselfUnknownPlayersAndBadArguments) {
    const SignedIn& a = players[0];
    // All four scripts must turn down the same bad input, each under its own argument key.
    const std::pair<const char*, const char*> scripts[] = {
        {"SendFriendRequest", "receiver"},
        {"AcceptFriendRequest", "userId"},
        {"RemoveFriend", "userId"},
        {"SendFriendlyBattleRequest", "friendId"},
    };
    for (const auto& [script, field] : scripts) {
        SCOPED_TRACE(script);
        // The player's own id and an unknown id are errors raised by the script, so they arrive
        // with status 200. Accepting or removing oneself also gives CannotBefriendSelf, not
        // FriendRequestNotFound or NotInFriendList, so that check has to come before the search
        // for a relation.
        EXPECT_EQ(ErrorOf(Script(a, script, {{field, a.playerId}})), "CannotBefriendSelf");
        EXPECT_EQ(ErrorOf(Script(a, script, {{field, "NOSUCHPLAYER"}})), "PlayerNotFound");
        // A missing id, a number and a text of 65 characters are refused as bad arguments with
        // code 1000, not as script errors.
        EXPECT_EQ(Script(a, script, nlohmann::json::object()).code(), 1000);
        EXPECT_EQ(Script(a, script, {{field, 42}}).code(), 1000);
        EXPECT_EQ(Script(a, script, {{field, std::string(65, 'A')}}).code(), 1000);
    }
    // The whole tables are counted, so a row left behind by any of the refused calls would be
    // noticed, even one that no friend list shows.
    EXPECT_EQ(backend->Count("friendships"), 0);
    EXPECT_EQ(backend->Count("friendly_battle_invites"), 0);
}

TEST_P(FriendsTest, FullFriendListTakesNoNewRequestInEitherDirection) {
    const SignedIn &a = players[0], &b = players[1];
    // b already has 1000 waiting requests from players made for the test.
    backend->db().InTransaction([&](soci::session& sql) {
        // Rows are written straight to the database, which spares a thousand sign-ins and
        // requests. Only b's side of each relation is stored, FILLER0 to FILLER999, as only the
        // length of b's list matters here.
        for (int i = 0; i < 1000; ++i) {
            const std::string id = "FILLER" + std::to_string(i);
            sql << "INSERT INTO accounts (player_id, display_name, created_at, last_login_at) VALUES (:p, 'Filler', 0, 0)",
                soci::use(id);
            sql << "INSERT INTO friendships (player_id, friend_id, status, tags, created_at) "
                   "VALUES (:p, :f, 'request_from', '[\"request_from\"]', 0)",
                soci::use(b.playerId), soci::use(id);
        }
    });
    // The full list is b's in both directions: first it belongs to the receiver, then to the
    // sender. Checking the sender's list alone would let the first request through.
    EXPECT_EQ(ErrorOf(Script(a, "SendFriendRequest", {{"receiver", b.playerId}})), "FriendListFull");
    EXPECT_EQ(ErrorOf(Script(b, "SendFriendRequest", {{"receiver", a.playerId}})), "FriendListFull");
    // The refusal must come before a's half is stored, or a would show a request that b never got.
    EXPECT_TRUE(FriendsOf(a).empty());
    // Room again once b lets one go.
    backend->db().InTransaction([&](soci::session& sql) {
        // This leaves b with 999 entries, so a's request fits as the thousandth.
        sql << "DELETE FROM friendships WHERE player_id = :p AND friend_id = 'FILLER0'", soci::use(b.playerId);
    });
    EXPECT_EQ(ErrorOf(Script(a, "SendFriendRequest", {{"receiver", b.playerId}})), "");
}

TEST_P(FriendsTest, SimultaneousRequestsBothWaysMakeOneRelation) {
    const SignedIn &a = players[0], &b = players[1];
    // The thread writes the first element and the main thread the second, so no lock is needed as
    // long as the first is read only after the join.
    std::string errors[2];
    std::thread first([&] {
        // The thread uses a client of its own, so its request does not share a connection with the
        // one sent from the main thread.
        httplib::Client client("127.0.0.1", backend->port());
        const nlohmann::json body = {{"functionName", "SendFriendRequest"}, {"functionParameter", {{"receiver", b.playerId}}}};
        const auto result = client.Post("/api/ExecuteScript", {{"X-Session-Ticket", a.ticket}}, body.dump(), "application/json");
        // The pointer lookup gives "" when the answer holds no error. A request without any answer
        // gets a text instead, because an empty one would count as a success below.
        errors[0] = result ? nlohmann::json::parse(result->body)["data"].value("/error/error"_json_pointer, "") : "unanswered";
    });
    const Answer second = Script(b, "SendFriendRequest", {{"receiver", a.playerId}});
    first.join();
    errors[1] = ErrorOf(second);
    // One of the two went first; the other met its relation.
    EXPECT_EQ(errors[0].empty() + errors[1].empty(), 1) << errors[0] << " / " << errors[1];
    // One relation is two rows, one for each side. Had both requests gone through, or one been
    // stored by half, the count or the statuses below would differ.
    EXPECT_EQ(backend->Count("friendships"), 2);
    const std::string aSees = StatusSeenBy(a, b), bSees = StatusSeenBy(b, a);
    // Which request wins depends on timing, so both outcomes are accepted, but the two sides must
    // mirror each other.
    EXPECT_TRUE((aSees == "request_to" && bSees == "request_from") || (aSees == "request_from" && bSees == "request_to"))
        << aSees << " / " << bSees;
}

TEST_P(FriendsTest, FriendListShowsProfilesAndEachSideWritesOnlyItsOwnTags) {
    const SignedIn &a = players[0], &b = players[1], &c = players[2];
    ASSERT_EQ(backend->Call("UpdateDisplayName", {{"displayName", "Bea"}}, b.ticket).status, 200);
    ASSERT_EQ(backend->Call("UpdateAvatarUrl", {{"avatarUrl", "icon_4.png"}}, b.ticket).status, 200);
    ASSERT_EQ(ErrorOf(Script(a, "SendFriendRequest", {{"receiver", b.playerId}})), "");
    // With this, a's list holds one request of each kind: one sent to b and one received from c.
    ASSERT_EQ(ErrorOf(Script(c, "SendFriendRequest", {{"receiver", a.playerId}})), "");

    const auto list = FriendsOf(a);
    // The size is asserted first, as the lookups by id below throw when an entry is missing.
    ASSERT_EQ(list.size(), 2u);
    const auto& bea = list.at(b.playerId);
    EXPECT_EQ(bea["tags"], nlohmann::json({"request_to"}));
    EXPECT_EQ(bea["profile"]["playerId"], b.playerId);
    EXPECT_EQ(bea["profile"]["displayName"], "Bea");
    EXPECT_EQ(bea["profile"]["avatarUrl"], "icon_4.png");
    EXPECT_GT(bea["profile"]["lastLoginAt"].get<long long>(), 0);
    EXPECT_EQ(bea["profile"]["statistics"].size(), 4u);
    EXPECT_EQ(list.at(c.playerId)["tags"], nlohmann::json({"request_from"}));

    // a tags its waiting request "friend", as the game does while it accepts: the tags are
    // a's, the relation is not. a still cannot accept a request it sent.
    const Answer tagged =
        backend->Call("SetFriendTags", {{"friendPlayerId", b.playerId}, {"tags", {"friend", "rival"}}}, a.ticket);
    ASSERT_EQ(tagged.status, 200) << tagged.body;
    EXPECT_EQ(FriendsOf(a).at(b.playerId)["tags"], nlohmann::json({"friend", "rival"}));
    EXPECT_EQ(FriendsOf(a).at(b.playerId)["status"], "request_to");
    // b still has the tag the request gave it, so a's call wrote to a's row only.
    EXPECT_EQ(FriendsOf(b).at(a.playerId)["tags"], nlohmann::json({"request_from"}));
    EXPECT_EQ(ErrorOf(Script(a, "AcceptFriendRequest", {{"userId", b.playerId}})), "FriendRequestNotFound");

    // Code 1033 answers a well-formed call about a player who is not in the caller's list; code
    // 1000 answers arguments of the wrong form. In the first row b and c each have a relation with
    // a, but none with each other, so b can tag nothing there.
    const struct {
        const char* what;
        const SignedIn& caller;
        nlohmann::json body;
        int code;
    } refusals[] = {
        {"a relation of others", b, {{"friendPlayerId", c.playerId}, {"tags", {"friend"}}}, 1033},
        {"no relation", c, {{"friendPlayerId", b.playerId}, {"tags", {"friend"}}}, 1033},
        {"tags that are no list", a, {{"friendPlayerId", b.playerId}, {"tags", "friend"}}, 1000},
        {"a tag that is no text", a, {{"friendPlayerId", b.playerId}, {"tags", {1}}}, 1000},
        {"an empty tag", a, {{"friendPlayerId", b.playerId}, {"tags", {""}}}, 1000},
        {"a tag with a space", a, {{"friendPlayerId", b.playerId}, {"tags", {"best friend"}}}, 1000},
        {"a long tag", a, {{"friendPlayerId", b.playerId}, {"tags", {std::string(33, 't')}}}, 1000},
        {"nine tags", a, {{"friendPlayerId", b.playerId}, {"tags", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}}}, 1000},
        {"no friend", a, {{"tags", {"friend"}}}, 1000},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(backend->Call("SetFriendTags", r.body, r.caller.ticket).code(), r.code);
    }
    // None of the refused calls replaced a's tags, changed c's entry or created a relation between
    // b and c.
    EXPECT_EQ(FriendsOf(a).at(b.playerId)["tags"], nlohmann::json({"friend", "rival"}));
    EXPECT_EQ(FriendsOf(c).at(a.playerId)["tags"], nlohmann::json({"request_to"}));
    EXPECT_TRUE(FriendsOf(b).count(c.playerId) == 0);

    // Accepting sets both sides' tags to the new status.
    ASSERT_EQ(ErrorOf(Script(b, "AcceptFriendRequest", {{"userId", a.playerId}})), "");
    // Accepting overwrites the tags a chose: "friend" and "rival" become "friend" alone.
    EXPECT_EQ(FriendsOf(a).at(b.playerId)["tags"], nlohmann::json({"friend"}));
    EXPECT_EQ(FriendsOf(b).at(a.playerId)["tags"], nlohmann::json({"friend"}));
}

TEST_P(FriendsTest, FriendlyBattleInvitationsAreSeenByBothUntilTheFriendshipEnds) {
    const SignedIn &a = players[0], &b = players[1], &c = players[2];
    // Fetches one direction of a player's invitations, "invitesOut" for those sent or "invitesIn"
    // for those received, and returns the other players' ids in the order given.
    const auto invites = [&](const SignedIn& who, const char* which) {
        const Answer answer = Script(who, "GetFriendlyBattleInvites", nlohmann::json::object());
        EXPECT_EQ(ErrorOf(answer), "");
        // The game reads a JSON document inside each text.
        const auto record = nlohmann::json::parse(answer.data()["functionResult"][which].get<std::string>());
        std::vector<std::string> ids;
        for (const auto& invite : record["invites"]) {
            EXPECT_TRUE(invite["Time"].is_string());
            ids.push_back(invite["PlayFabId"]);
        }
        return ids;
    };
    using Ids = std::vector<std::string>;

    // Strangers and players with a waiting request get the same refusal, so only the accepted
    // status opens the way to an invitation.
    EXPECT_EQ(ErrorOf(Script(a, "SendFriendlyBattleRequest", {{"friendId", b.playerId}})), "NotFriends");
    ASSERT_EQ(ErrorOf(Script(a, "SendFriendRequest", {{"receiver", b.playerId}})), "");
    EXPECT_EQ(ErrorOf(Script(a, "SendFriendlyBattleRequest", {{"friendId", b.playerId}})), "NotFriends")
        << "a waiting request is no friendship yet";
    ASSERT_EQ(ErrorOf(Script(b, "AcceptFriendRequest", {{"userId", a.playerId}})), "");

    const Answer sent = Script(a, "SendFriendlyBattleRequest", {{"friendId", b.playerId}});
    ASSERT_EQ(ErrorOf(sent), "");
    EXPECT_EQ(sent.data()["functionResult"]["friendId"], b.playerId);
    // Sending again renews the one invitation.
    ASSERT_EQ(ErrorOf(Script(a, "SendFriendlyBattleRequest", {{"friendId", b.playerId}})), "");
    // Two sends give one id here; a second stored invitation would list b twice.
    EXPECT_EQ(invites(a, "invitesOut"), Ids{b.playerId});
    EXPECT_EQ(invites(a, "invitesIn"), Ids{});
    EXPECT_EQ(invites(b, "invitesIn"), Ids{a.playerId});
    EXPECT_EQ(invites(b, "invitesOut"), Ids{});
    EXPECT_EQ(invites(c, "invitesIn"), Ids{});

    // The invited player ends the friendship, and the invitation must vanish from the sender's
    // list as well as from b's own.
    ASSERT_EQ(ErrorOf(Script(b, "RemoveFriend", {{"userId", a.playerId}})), "");
    EXPECT_EQ(invites(b, "invitesIn"), Ids{});
    EXPECT_EQ(invites(a, "invitesOut"), Ids{});
}

TEST_P(FriendsTest, FriendlyBattleInvitationExpires) {
    backend::BackendSettings settings;
    // With a lifetime of zero an invitation has expired by the time it is read, so the test needs
    // no waiting.
    settings.friendlyBattleInviteSeconds = 0;
    // The setting is handed over when the backend is built, so the fixture's own backend cannot
    // serve here.
    TestBackend instant(GetParam(), settings);
    const SignedIn a = instant.SignIn(DeviceId(11)), b = instant.SignIn(DeviceId(12));
    const auto run = [&](const SignedIn& caller, const std::string& name, const nlohmann::json& argument) {
        return instant.Call("ExecuteScript", {{"functionName", name}, {"functionParameter", argument}}, caller.ticket);
    };
    // Script errors come with status 200 too, so these two lines do not prove the friendship. The
    // invitation below does, because it would fail with NotFriends otherwise.
    ASSERT_EQ(run(a, "SendFriendRequest", {{"receiver", b.playerId}}).status, 200);
    ASSERT_EQ(run(b, "AcceptFriendRequest", {{"userId", a.playerId}}).status, 200);
    // The invitation must really have been sent, or the empty list below would prove nothing about
    // expiry.
    ASSERT_FALSE(run(a, "SendFriendlyBattleRequest", {{"friendId", b.playerId}}).data().contains("error"));
    const Answer seen = run(b, "GetFriendlyBattleInvites", nlohmann::json::object());
    // The text is compared as it stands: with nothing to show it is still a document with an empty
    // list, which the reader can parse as usual.
    EXPECT_EQ(seen.data()["functionResult"]["invitesIn"], R"({"invites":[]})");
}

// Runs every test above once for each storage; GetParam hands the chosen one to the test.
INSTANTIATE_TEST_SUITE_P(Storage, FriendsTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
