#pragma once
// The friend list as the back-end gives it, and the friendly-battle
// invitations, as plain records with their readers.
//
// Each entry's first tag tells its kind: "request_to" (the local player
// asked), "request_from" (the other asked), "friend" (accepted) or
// "friend_fb" (a friend on the social network who plays; the back-end sends
// those without tags, and the client tags them so).
//
// The invitations' script answers two texts that each hold JSON of their own
// ({"invites": [{"PlayFabId", "Time"}, ...]}); a text that is empty or not
// such JSON reads as no invitations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Tessil::Modules::Social {

inline constexpr const char* kTagRequestTo = "request_to";
inline constexpr const char* kTagRequestFrom = "request_from";
inline constexpr const char* kTagFriend = "friend";
inline constexpr const char* kTagFriendFb = "friend_fb";

struct FriendProfile {
    std::string PlayerId;
    std::string DisplayName;
    std::string AvatarUrl;
    int64_t LastLoginAt = 0;  // unix seconds; 0 when unknown
};

struct FriendEntry {
    std::string FriendPlayerId;
    std::optional<std::vector<std::string>> Tags;  // none: the answer had none
    FriendProfile Profile;

    // The first tag, or empty.
    std::string FirstTag() const;
    bool HasTag(std::string_view tag) const;
};

using FriendList = std::vector<FriendEntry>;

// The entries of a GetFriendsList answer, in its order; entries without a text id are left out.
FriendList FriendsFromAnswer(const nlohmann::json& answer);

// The tags the second read gives replace those of the first read's entries with the same id;
// entries still without tags become social-network friends.
void ApplyTags(FriendList& list, const FriendList& tagged);

// How many entries carry "request_from" among their tags, wherever in the list.
int RequestsFromCount(const FriendList& list);

struct Invite {
    std::string PlayFabId;  // the other player
    std::string Time;
};

struct FriendlyBattleInvite {
    std::vector<Invite> invites;
    bool Holds(const std::string& playerId) const;
};

// One of the two texts of the invitations' answer; none for an empty text, an empty record for
// a text that is not the expected JSON.
std::optional<FriendlyBattleInvite> InvitesFromText(const std::string& text);

}  // namespace Tessil::Modules::Social
