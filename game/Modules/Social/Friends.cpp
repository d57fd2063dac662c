/*
 * Turns the back-end's friend and invitation JSON into records, tolerating members that are absent
 * or of the wrong type. FriendsFromAnswer reads one answer into a list, and ApplyTags then merges
 * the tags of a second such list into the first and fills the gaps, after which the tag queries
 * give each entry's kind. InvitesFromText does the same kind of reading for text that still has to
 * be parsed.
 */
#include "Modules/Social/Friends.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Tessil::Modules::Social {

namespace {

// Absent, not a string and not an object all read as empty, so callers need only one test.
std::string TextOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string FriendEntry::FirstTag() const { return Tags && !Tags->empty() ? Tags->front() : std::string(); }

bool FriendEntry::HasTag(std::string_view tag) const {
    return Tags && std::find(Tags->begin(), Tags->end(), tag) != Tags->end();
}

FriendList FriendsFromAnswer(const nlohmann::json& answer) {
    FriendList list;
    if (!answer.is_object()) return list;
    const auto friends = answer.find("friends");
    if (friends == answer.end() || !friends->is_array()) return list;
    for (const auto& item : *friends) {
        FriendEntry entry;
        entry.FriendPlayerId = TextOf(item, "friendPlayerId");
        // An item that is no object also ends here, since TextOf gives an empty id for it.
        if (entry.FriendPlayerId.empty()) continue;
        if (const auto tags = item.find("tags"); tags != item.end() && tags->is_array()) {
            // Makes the list exist even if it stays empty: ApplyTags gives the social-network tag
            // only to entries with no list at all, so an empty one has to stay distinct from none.
            entry.Tags.emplace();
            for (const auto& tag : *tags)
                if (tag.is_string()) entry.Tags->push_back(tag.get<std::string>());
        }
        if (const auto profile = item.find("profile"); profile != item.end() && profile->is_object()) {
            entry.Profile.PlayerId = TextOf(*profile, "playerId");
            entry.Profile.DisplayName = TextOf(*profile, "displayName");
            entry.Profile.AvatarUrl = TextOf(*profile, "avatarUrl");
            if (const auto login = profile->find("lastLoginAt"); login != profile->end() && login->is_number_integer())
                entry.Profile.LastLoginAt = login->get<int64_t>();
        }
        // Without a usable profile the entry still names its player, by the friend id.
        if (entry.Profile.PlayerId.empty()) entry.Profile.PlayerId = entry.FriendPlayerId;
        list.push_back(std::move(entry));
    }
    return list;
}

// Say A and B have no tags and the second list gives A "request_from": A takes that tag and B
// becomes "friend_fb". An id found only in the second list is not added.
void ApplyTags(FriendList& list, const FriendList& tagged) {
    for (const FriendEntry& source : tagged) {
        if (!source.Tags) continue;
        for (FriendEntry& entry : list)
            if (entry.FriendPlayerId == source.FriendPlayerId) entry.Tags = source.Tags;
    }
    for (FriendEntry& entry : list)
        if (!entry.Tags) entry.Tags = std::vector<std::string>{kTagFriendFb};
}

int RequestsFromCount(const FriendList& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(),
                                          [](const FriendEntry& entry) { return entry.HasTag(kTagRequestFrom); }));
}

bool FriendlyBattleInvite::Holds(const std::string& playerId) const {
    return std::any_of(invites.begin(), invites.end(), [&](const Invite& invite) { return invite.PlayFabId == playerId; });
}

std::optional<FriendlyBattleInvite> InvitesFromText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    FriendlyBattleInvite record;
    // With exceptions switched off, broken text gives a discarded value, which is no object and so
    // ends in the empty record.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return record;
    const auto invites = json.find("invites");
    if (invites == json.end() || !invites->is_array()) return record;
    for (const auto& item : *invites) {
        Invite invite{TextOf(item, "PlayFabId"), TextOf(item, "Time")};
        if (!invite.PlayFabId.empty()) record.invites.push_back(std::move(invite));
    }
    return record;
}

}  // namespace Tessil::Modules::Social
