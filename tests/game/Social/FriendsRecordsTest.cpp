// The friend list and the invitations as the back-end answers them: which
// entries are kept, which get the social-network tag, how received requests
// are counted, and how the invitations' texts-within-JSON are read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Modules/Social/Friends.h"

namespace Tessil::Testing {
namespace {

using namespace Modules::Social;

// A list is built in two steps: FriendsFromAnswer reads the entries, then ApplyTags merges in the
// tags of a second read, matching entries by id and not by position.
TEST(FriendsRecordsTest, EntriesKeepTheAnswersOrderAndUntaggedOnesBecomeSocialNetworkFriends) {
    const auto answer = nlohmann::json::parse(R"({"friends": [
        {"friendPlayerId": "A", "tags": ["friend"], "profile": {"playerId": "A", "displayName": "Ann", "avatarUrl": "a.png", "lastLoginAt": 1798282744}},
        {"friendPlayerId": "B", "profile": {"displayName": "Bob"}},
        {"profile": {"displayName": "no id"}},
        {"friendPlayerId": 7},
        {"friendPlayerId": "C", "tags": ["request_from", 3]}
    ]})");
    FriendList list = FriendsFromAnswer(answer);
    // Of the five entries A, B and C stay; the one without an id and the one whose id is the
    // number 7 go. The count must hold before the lines below index the list.
    ASSERT_EQ(list.size(), 3u) << "entries without a text id are left out";
    EXPECT_EQ(list[0].Profile.DisplayName, "Ann");
    EXPECT_EQ(list[0].Profile.AvatarUrl, "a.png");
    EXPECT_EQ(list[0].Profile.LastLoginAt, 1798282744);
    // Missing tags stay unset instead of becoming an empty list.
    EXPECT_FALSE(list[1].Tags.has_value());
    EXPECT_EQ(list[1].Profile.PlayerId, "B") << "the profile's id falls back to the entry's";
    EXPECT_EQ(*list[2].Tags, std::vector<std::string>{"request_from"}) << "non-text tags are dropped";

    // The second read's tags win; whoever is still untagged came from the social network.
    FriendList tagged = FriendsFromAnswer(nlohmann::json::parse(
        R"({"friends": [{"friendPlayerId": "A", "tags": ["request_to"]}, {"friendPlayerId": "B"}]})"));
    // A has "friend" replaced by "request_to", B has no tags in either read and gets "friend_fb",
    // and C, absent from the second read, keeps "request_from".
    ApplyTags(list, tagged);
    EXPECT_EQ(list[0].FirstTag(), "request_to");
    EXPECT_EQ(list[1].FirstTag(), "friend_fb");
    EXPECT_EQ(list[2].FirstTag(), "request_from");

    // An answer of the wrong shape gives an empty list and does not throw.
    for (const auto* bad : {"[]", "{}", R"({"friends": 3})", "null"})
        EXPECT_TRUE(FriendsFromAnswer(nlohmann::json::parse(bad)).empty()) << bad;
}

TEST(FriendsRecordsTest, ReceivedRequestsCountWhereverTheirTagStands) {
    // The fourth entry keeps its tags unset, so the count must also cope with an entry that has
    // none. The second one counts although FirstTag would give "friend" for it.
    FriendList list(4);
    list[0].Tags = std::vector<std::string>{"request_from"};
    list[1].Tags = std::vector<std::string>{"friend", "request_from"};
    list[2].Tags = std::vector<std::string>{"request_to"};
    EXPECT_EQ(RequestsFromCount(list), 2);
}

// Only an empty text gives no record. Text that cannot be parsed, or whose invites are no array,
// still gives a record, with no invitations in it.
TEST(FriendsRecordsTest, InvitationTextsReadAsRecords) {
    struct Case {
        const char* text;
        bool present;
        std::vector<std::string> ids;
    };
    // In the third row the entries with an empty or missing PlayFabId are dropped, while B stays
    // although it has no Time.
    const Case cases[] = {
        {"", false, {}},
        {R"({"invites":[]})", true, {}},
        {R"({"invites":[{"PlayFabId":"A","Time":"2026-12-25T13:05:00Z"},{"PlayFabId":""},{"Time":"x"},{"PlayFabId":"B"}]})",
         true, {"A", "B"}},
        {"not json", true, {}},
        {R"({"invites": "A"})", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto record = InvitesFromText(c.text);
        ASSERT_EQ(record.has_value(), c.present);
        if (!record) continue;
        std::vector<std::string> ids;
        for (const auto& invite : record->invites) ids.push_back(invite.PlayFabId);
        EXPECT_EQ(ids, c.ids);
        for (const auto& id : c.ids) EXPECT_TRUE(record->Holds(id));
        EXPECT_FALSE(record->Holds("Z"));
    }
}

}  // namespace
}  // namespace Tessil::Testing
