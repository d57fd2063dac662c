#pragma once
// The chat's rows in the back-end's database: its history, the players it
// names, and the operator's announcements. Each function runs inside the
// caller's transaction.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <soci/soci.h>

namespace services::chat {

struct StoredMessage {
    std::string playerId;
    std::string displayName;
    std::string escapedText;
    std::int64_t sentAtMs = 0;
};

// Appends messages after the newest row, then deletes all but the newest keep rows. Chat nodes
// sharing one database append one after another, so no two take the same numbers.
void AppendMessages(soci::session& sql, const std::vector<StoredMessage>& messages, std::int64_t keep);

// The newest count messages, oldest first.
std::vector<StoredMessage> ReadRecentMessages(soci::session& sql, std::int64_t count);

struct ChatPlayer {
    std::string displayName;
    bool banned = false;
    // Unix milliseconds until which the flood rule keeps the player muted (0: not muted);
    // read by ReadChatPlayer only.
    std::int64_t mutedUntilMs = 0;
    std::int64_t mutedUntil = 0;  // unix seconds; an operator's mute, 0 for none
};
// The account of playerId; nullopt when there is none.
std::optional<ChatPlayer> ReadChatPlayer(soci::session& sql, const std::string& playerId);
// The accounts of playerIds that exist, by id; a few queries for any number of players.
std::map<std::string, ChatPlayer> ReadChatPlayers(soci::session& sql, const std::vector<std::string>& playerIds);
// Records that playerId is muted until untilMs (unix milliseconds), for every chat node.
void WriteMute(soci::session& sql, const std::string& playerId, std::int64_t untilMs);

// Mutes the player in the chat until unix seconds until; 0 lifts the mute.
void SetMutedUntil(soci::session& sql, const std::string& playerId, std::int64_t until);
// Which of playerIds are banned (the room service asks this too).
std::vector<std::string> BannedAmong(soci::session& sql, const std::vector<std::string>& playerIds);

struct Announcement {
    std::int64_t id = 0;
    std::string text;
};
// Adds an announcement and returns its id.
std::int64_t AddAnnouncement(soci::session& sql, const std::string& text, std::int64_t now);
// The announcements with an id above afterId, oldest first.
std::vector<Announcement> ReadAnnouncementsAfter(soci::session& sql, std::int64_t afterId);
// The newest announcement's id, 0 when there is none.
std::int64_t LatestAnnouncementId(soci::session& sql);

}  // namespace services::chat
