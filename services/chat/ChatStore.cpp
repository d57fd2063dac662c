/*
 * Plain SQL over chat_messages, accounts, the two mute tables and chat_announcements, with no
 * state kept between calls. Messages and announcements are numbered by hand: MaxOf reads the
 * highest number in use and the writer counts on from it, so on PostgreSQL the table lock must
 * come before that read and hold until the caller commits. A flood mute (chat_mutes, milliseconds)
 * and an operator's mute (chat_operator_mutes, seconds) are separate rows, and each player reader
 * fills in only one of them. BannedAmong is a filter over ReadChatPlayers.
 */
#include "services/chat/ChatStore.h"

#include <algorithm>

namespace services::chat {

namespace {

// MAX over an empty table still returns one row, holding NULL. The indicator catches that NULL,
// which SOCI would otherwise throw on, and turns it into 0, so the first number handed out is 1.
std::int64_t MaxOf(soci::session& sql, const std::string& query) {
    long long value = 0;
    soci::indicator present = soci::i_null;
    sql << query, soci::into(value, present);
    return present == soci::i_ok ? value : 0;
}

}  // namespace

void AppendMessages(soci::session& sql, const std::vector<StoredMessage>& messages, std::int64_t keep) {
    // An empty batch takes no lock and trims nothing.
    if (messages.empty()) return;
    // Two nodes numbering from the same MAX(seq) would collide and lose a batch of history;
    // on PostgreSQL they take turns here (SQLite's writers are one at a time anyway).
    if (sql.get_backend_name() == "postgresql") sql << "LOCK TABLE chat_messages IN EXCLUSIVE MODE";
    long long seq = MaxOf(sql, "SELECT MAX(seq) FROM chat_messages");
    for (const StoredMessage& message : messages) {
        ++seq;
        long long sentAt = message.sentAtMs;
        sql << "INSERT INTO chat_messages (seq, player_id, display_name, text, sent_at_ms) VALUES (:s, :p, :n, :t, :a)",
            soci::use(seq), soci::use(message.playerId), soci::use(message.displayName), soci::use(message.escapedText),
            soci::use(sentAt);
    }
    // With seq at 1200 and keep at 1000 this is 201, so rows 201 to 1200 stay. While there are
    // fewer rows than keep it is zero or negative and nothing is deleted.
    const long long oldestKept = seq - keep + 1;
    sql << "DELETE FROM chat_messages WHERE seq < :s", soci::use(oldestKept);
}

std::vector<StoredMessage> ReadRecentMessages(soci::session& sql, std::int64_t count) {
    std::vector<StoredMessage> messages;
    // A negative LIMIT means no limit to SQLite and is an error on PostgreSQL, so it must not
    // reach the query.
    if (count <= 0) return messages;
    long long limit = count;
    StoredMessage row;
    long long sentAt = 0;
    soci::statement select =
        (sql.prepare << "SELECT player_id, display_name, text, sent_at_ms FROM chat_messages ORDER BY seq DESC LIMIT :n",
         soci::use(limit), soci::into(row.playerId), soci::into(row.displayName), soci::into(row.escapedText),
         soci::into(sentAt));
    select.execute();
    // Each fetch overwrites the same bound row and sentAt, hence the copy into the vector.
    while (select.fetch()) {
        row.sentAtMs = sentAt;
        messages.push_back(row);
    }
    // The query has to sort newest first for LIMIT to pick the newest rows; reading them backwards
    // restores the order of sending.
    return {messages.rbegin(), messages.rend()};
}

std::optional<ChatPlayer> ReadChatPlayer(soci::session& sql, const std::string& playerId) {
    ChatPlayer player;
    int banned = 0;
    long long mutedUntil = 0;
    soci::indicator found = soci::i_null, muted = soci::i_null;
    // The LEFT JOIN keeps an account that has no mute row; its muted_until_ms then arrives as NULL
    // and mutedUntilMs stays 0. The operator's mute is not read here, so mutedUntil stays 0 even
    // if one is set.
    sql << "SELECT a.display_name, a.banned, m.muted_until_ms FROM accounts a "
           "LEFT JOIN chat_mutes m ON m.player_id = a.player_id WHERE a.player_id = :p",
        soci::use(playerId), soci::into(player.displayName, found), soci::into(banned), soci::into(mutedUntil, muted);
    // An account whose display name is NULL counts as absent, as it does in ReadChatPlayers.
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    player.banned = banned != 0;
    if (muted == soci::i_ok) player.mutedUntilMs = mutedUntil;
    return player;
}

// A player has one row here, and the latest call wins even if its time is earlier than the stored
// one.
void WriteMute(soci::session& sql, const std::string& playerId, std::int64_t untilMs) {
    long long until = untilMs;
    sql << "INSERT INTO chat_mutes (player_id, muted_until_ms) VALUES (:p, :u) "
           "ON CONFLICT (player_id) DO UPDATE SET muted_until_ms = excluded.muted_until_ms",
        soci::use(playerId), soci::use(until);
}

std::map<std::string, ChatPlayer> ReadChatPlayers(soci::session& sql, const std::vector<std::string>& playerIds) {
    // A statement of many placeholders per chunk: one round trip for many players, and never
    // more placeholders than either database takes.
    constexpr std::size_t kChunk = 200;
    std::map<std::string, ChatPlayer> found;
    // 450 ids make chunks of 200, 200 and 50. An empty list runs no query and gives an empty map.
    for (std::size_t first = 0; first < playerIds.size(); first += kChunk) {
        const std::size_t count = std::min(kChunk, playerIds.size() - first);
        std::string query = "SELECT a.player_id, a.display_name, a.banned, COALESCE(m.muted_until, 0) FROM accounts a "
                            "LEFT JOIN chat_operator_mutes m ON m.player_id = a.player_id WHERE a.player_id IN (";
        // Builds ":p0, :p1, ..." with numbering that restarts in each chunk; the names must match
        // those given to soci::use below.
        for (std::size_t i = 0; i < count; ++i) query += (i ? ", :p" : ":p") + std::to_string(i);
        query += ")";
        std::string id, name;
        int banned = 0;
        long long mutedUntil = 0;
        soci::indicator nameFound = soci::i_null;
        soci::statement select(sql);
        // The into elements are matched to the columns by position, so their order must follow the
        // SELECT list. All of them, and the ids, must be exchanged before define_and_bind.
        select.exchange(soci::into(id));
        select.exchange(soci::into(name, nameFound));
        select.exchange(soci::into(banned));
        select.exchange(soci::into(mutedUntil));
        for (std::size_t i = 0; i < count; ++i) select.exchange(soci::use(playerIds[first + i], "p" + std::to_string(i)));
        select.alloc();
        select.prepare(query);
        select.define_and_bind();
        select.execute();
        while (select.fetch()) {
            if (nameFound != soci::i_ok) continue;
            // The 0 is mutedUntilMs, which this query does not read; it does not mean the player
            // is free of a flood mute. An id listed twice still ends up as one entry.
            found[id] = ChatPlayer{name, banned != 0, 0, mutedUntil};
        }
    }
    return found;
}

// Deleting first makes this a replacement, whether or not a mute was there. With until at 0 or
// below only the delete runs, which is how a mute is lifted.
void SetMutedUntil(soci::session& sql, const std::string& playerId, std::int64_t until) {
    sql << "DELETE FROM chat_operator_mutes WHERE player_id = :p", soci::use(playerId);
    if (until > 0)
        sql << "INSERT INTO chat_operator_mutes (player_id, muted_until) VALUES (:p, :u)", soci::use(playerId),
            soci::use(until);
}

std::vector<std::string> BannedAmong(soci::session& sql, const std::vector<std::string>& playerIds) {
    std::vector<std::string> banned;
    // The map makes the result sorted by id and free of duplicates, whatever the order of
    // playerIds; ids without an account are left out.
    for (auto& [id, player] : ReadChatPlayers(sql, playerIds))
        if (player.banned) banned.push_back(id);
    return banned;
}

std::int64_t AddAnnouncement(soci::session& sql, const std::string& text, std::int64_t now) {
    // Two operators at once on PostgreSQL take turns here, so ids only grow in commit order,
    // which is what the chat servers' polling relies on; SQLite's writers are one at a time.
    if (sql.get_backend_name() == "postgresql") sql << "LOCK TABLE chat_announcements IN EXCLUSIVE MODE";
    // Read after the lock, so a second operator sees the first one's committed id: after 7 comes
    // 8, and an empty table starts at 1.
    long long id = MaxOf(sql, "SELECT MAX(announcement_id) FROM chat_announcements") + 1;
    long long created = now;
    sql << "INSERT INTO chat_announcements (announcement_id, text, created_at) VALUES (:i, :t, :c)", soci::use(id),
        soci::use(text), soci::use(created);
    return id;
}

// The comparison is strict and the order ascending, so a caller can pass the last id it received
// and get no announcement twice.
std::vector<Announcement> ReadAnnouncementsAfter(soci::session& sql, std::int64_t afterId) {
    std::vector<Announcement> found;
    long long after = afterId;
    long long id = 0;
    std::string text;
    soci::statement select = (sql.prepare << "SELECT announcement_id, text FROM chat_announcements "
                                             "WHERE announcement_id > :a ORDER BY announcement_id",
                              soci::use(after), soci::into(id), soci::into(text));
    select.execute();
    while (select.fetch()) found.push_back({id, text});
    return found;
}

std::int64_t LatestAnnouncementId(soci::session& sql) {
    return MaxOf(sql, "SELECT MAX(announcement_id) FROM chat_announcements");
}

}  // namespace services::chat
