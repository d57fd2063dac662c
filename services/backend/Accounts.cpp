#include "services/backend/Accounts.h"

#include <algorithm>
#include <cctype>

#include "services/backend/Content.h"
#include "services/backend/Statistics.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"

namespace services::backend {

namespace {

// The error text in CheckedDeviceId spells out this bound and the next one, so change them
// together.
constexpr std::size_t kMinDeviceIdLength = 16;
constexpr std::size_t kMaxDeviceIdLength = 256;
constexpr std::size_t kMaxDisplayNameLength = 16;
// An issued ticket is 32 bytes in hex, 64 characters, so this leaves room while bounding what
// PlayerOfTicket hashes.
constexpr std::size_t kMaxTicketLength = 128;
constexpr std::size_t kMaxPlayerIdLength = 64;
constexpr std::size_t kMaxAvatarUrlLength = 512;
// 32 random bytes: far beyond guessing, and the stored hash tells nothing about the ticket.
constexpr std::size_t kTicketBytes = 32;

// The "ticket:" prefix keeps these hashes apart from DeviceHash's, even for equal input. Changing
// it would orphan every stored session.
std::string TicketHash(std::string_view ticket) { return Sha256Hex("ticket:" + std::string(ticket)); }

std::string NewPlayerId() {
    std::string id = RandomHex(8);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
    return id;
}

// Pads to four digits: 42 becomes "Player0042", within the 16 characters a display name may have.
// The bound of 10000 matters, because a fifth digit would make the unsigned 4 - size wrap around.
std::string GeneratedDisplayName() {
    std::string digits = std::to_string(RandomBelow(10000));
    return "Player" + std::string(4 - digits.size(), '0') + digits;
}

// Used both for the player's own account info and for profiles of other players, so a field added
// here becomes visible to others. The ban flag and the balance are left out for that reason;
// GetAccountInfo adds the flag itself.
nlohmann::json AccountJson(const AccountRecord& account) {
    return {{"playerId", account.playerId},
            {"displayName", account.displayName},
            {"avatarUrl", account.avatarUrl},
            {"createdAt", account.createdAt},
            {"lastLoginAt", account.lastLoginAt}};
}

bool OnPostgresql(soci::session& sql) { return sql.get_backend_name() == "postgresql"; }

// What a sign-in hands out: a new ticket (kept only as its hash) and when it expires.
struct Ticket {
    std::string ticket = RandomHex(kTicketBytes);
    std::string hash = TicketHash(ticket);
    long long expiresAt = 0;
};

nlohmann::json SignInAnswer(const std::string& playerId, const std::string& displayName, const Ticket& ticket,
                            bool created) {
    return {{"playerId", playerId},
            {"sessionTicket", ticket.ticket},
            {"ticketExpiresAt", ticket.expiresAt},
            {"newlyCreated", created},
            {"playerProfile", {{"playerId", playerId}, {"displayName", displayName}}}};
}

// Starts a session of an existing, allowed account: its expired tickets go, the new one is
// stored and the sign-in time kept. PostgreSQL does the three in one statement (one round trip).
void IssueTicket(soci::session& sql, const std::string& playerId, const Ticket& ticket, long long now) {
    if (OnPostgresql(sql)) {
        Execute(sql,
                "WITH expired AS (DELETE FROM sessions WHERE player_id = :p AND expires_at <= :t), "
                "issued AS (INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) "
                "VALUES (:h, :p, :c, :e)) "
                "UPDATE accounts SET last_login_at = :t WHERE player_id = :p",
                soci::use(playerId), soci::use(now), soci::use(ticket.hash), soci::use(playerId), soci::use(now),
                soci::use(ticket.expiresAt), soci::use(now), soci::use(playerId));
        return;
    }
    Execute(sql, "DELETE FROM sessions WHERE player_id = :p AND expires_at <= :t", soci::use(playerId), soci::use(now));
    Execute(sql, "INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) VALUES (:h, :p, :c, :e)",
            soci::use(ticket.hash), soci::use(playerId), soci::use(now), soci::use(ticket.expiresAt));
    Execute(sql, "UPDATE accounts SET last_login_at = :t WHERE player_id = :p", soci::use(now), soci::use(playerId));
}

// Creates the account of a device seen for the first time, with its starting coins (credited
// through the ledger), its statistics and its first session; a new account has no old tickets to
// clear and its sign-in time is its creation time. False when another sign-in of the same device
// created its account at the same moment: the caller rolls back what was written.
bool CreateAccount(soci::session& sql, const std::string& deviceHash, const Call& call, const std::string& playerId,
                   const std::string& name, const Ticket& ticket, long long now) {
    const long long coins = std::max<std::int64_t>(call.settings.startingBalance, 0);
    const std::string entryId = RandomHex(16);
    if (OnPostgresql(sql)) {
        // One statement, so one round trip and whole by itself: everything hangs on the device
        // row, so a device that another sign-in linked first leaves no trace.
        long long linked = 0;
        Execute(sql,
                "WITH device AS (INSERT INTO devices (device_hash, player_id, linked_at) VALUES (:d, :p, :t) "
                "ON CONFLICT (device_hash) DO NOTHING RETURNING player_id), "
                "account AS (INSERT INTO accounts (player_id, display_name, created_at, last_login_at, balance) "
                "SELECT player_id, :n, CAST(:c AS BIGINT), CAST(:l AS BIGINT), CAST(:b AS BIGINT) FROM device), "
                "statistics AS (INSERT INTO player_statistics (player_id) SELECT player_id FROM device), "
                "coins AS (INSERT INTO ledger (entry_id, player_id, amount, reason, request_id, created_at) "
                "SELECT :e, player_id, CAST(:a AS BIGINT), 'starting_balance', :q, CAST(:w AS BIGINT) FROM device "
                "WHERE CAST(:z AS BIGINT) > 0), "
                "issued AS (INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) "
                "SELECT :h, player_id, CAST(:s AS BIGINT), CAST(:x AS BIGINT) FROM device) "
                "SELECT COUNT(*) FROM device",
                soci::use(deviceHash), soci::use(playerId), soci::use(now), soci::use(name), soci::use(now),
                soci::use(now), soci::use(coins), soci::use(entryId), soci::use(coins), soci::use(call.requestId),
                soci::use(now), soci::use(coins), soci::use(ticket.hash), soci::use(now), soci::use(ticket.expiresAt),
                soci::into(linked));
        return linked == 1;
    }
    // Writers take turns on SQLite (one writer thread, and the write lock against other
    // processes), so the device lookup before this has not been overtaken; the conflict answer is
    // kept all the same, so that the rule reads as it does on PostgreSQL. The account comes first:
    // SQLite checks the device's reference to it at once.
    Execute(sql,
            "INSERT INTO accounts (player_id, display_name, created_at, last_login_at, balance) "
            "VALUES (:p, :n, :c, :l, :b)",
            soci::use(playerId), soci::use(name), soci::use(now), soci::use(now), soci::use(coins));
    const Executed link = Execute(sql,
                                  "INSERT INTO devices (device_hash, player_id, linked_at) VALUES (:d, :p, :t) "
                                  "ON CONFLICT (device_hash) DO NOTHING",
                                  soci::use(deviceHash), soci::use(playerId), soci::use(now));
    if (link.affectedRows == 0) return false;
    CreateStatistics(sql, playerId);
    if (coins > 0) AddLedgerEntry(sql, playerId, coins, "starting_balance", call.requestId);
    Execute(sql, "INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) VALUES (:h, :p, :c, :e)",
            soci::use(ticket.hash), soci::use(playerId), soci::use(now), soci::use(ticket.expiresAt));
    return true;
}

nlohmann::json LoginWithDevice(Call& call, soci::session& sql) {
    const std::string deviceId = CheckedDeviceId(call.body);
    const bool createAccount = OptionalBool(call.body, "createAccount", false);
    const std::string deviceHash = DeviceHash(deviceId);
    const long long now = NowSeconds();
    Ticket ticket;
    ticket.expiresAt = now + call.settings.ticketLifetimeSeconds;
    std::string playerId, displayName;
    int banned = 0;
    soci::indicator found = soci::i_null;
    if (OnPostgresql(sql)) {
        // The whole sign-in of a known device in one statement (one round trip): the device's
        // player with what a sign-in checks and answers, and, when the account may sign in, its
        // expired tickets cleared, the new ticket stored and the sign-in time kept.
        Execute(sql,
                "WITH found AS (SELECT a.player_id, a.display_name, a.banned FROM devices d "
                "JOIN accounts a ON a.player_id = d.player_id WHERE d.device_hash = :d), "
                "allowed AS (SELECT player_id FROM found WHERE banned = 0), "
                "expired AS (DELETE FROM sessions WHERE player_id IN (SELECT player_id FROM allowed) "
                "AND expires_at <= :t), "
                "issued AS (INSERT INTO sessions (ticket_hash, player_id, created_at, expires_at) "
                "SELECT :h, player_id, CAST(:c AS BIGINT), CAST(:e AS BIGINT) FROM allowed), "
                "login AS (UPDATE accounts SET last_login_at = :l WHERE player_id IN (SELECT player_id FROM allowed)) "
                "SELECT player_id, display_name, banned FROM found",
                soci::use(deviceHash), soci::use(now), soci::use(ticket.hash), soci::use(now),
                soci::use(ticket.expiresAt), soci::use(now), soci::into(playerId, found), soci::into(displayName),
                soci::into(banned));
        if (found == soci::i_ok) {
            if (banned) throw ApiError(ErrorCode::AccountBanned, "this account is banned");
            call.playerId = playerId;
            return SignInAnswer(playerId, displayName, ticket, false);
        }
    } else {
        // The device's player with what a sign-in checks and answers, in one read.
        Execute(sql,
                "SELECT a.player_id, a.display_name, a.banned FROM devices d JOIN accounts a "
                "ON a.player_id = d.player_id WHERE d.device_hash = :d",
                soci::use(deviceHash), soci::into(playerId, found), soci::into(displayName), soci::into(banned));
        if (found == soci::i_ok) {
            if (banned) throw ApiError(ErrorCode::AccountBanned, "this account is banned");
            IssueTicket(sql, playerId, ticket, now);
            call.playerId = playerId;
            return SignInAnswer(playerId, displayName, ticket, false);
        }
    }
    if (!createAccount) throw ApiError(ErrorCode::AccountNotFound, "no account is linked to this device");
    playerId = NewPlayerId();
    displayName = GeneratedDisplayName();
    // Another sign-in of the same device created its account at the same moment (our insert
    // waited for it): run the whole sign-in again, which then finds that account.
    if (!CreateAccount(sql, deviceHash, call, playerId, displayName, ticket, now)) throw RetryTransaction{};
    call.playerId = playerId;
    return SignInAnswer(playerId, displayName, ticket, true);
}

nlohmann::json GetAccountInfo(Call& call, soci::session& sql) {
    const auto account = FindAccount(sql, call.playerId);
    if (!account) throw ApiError(ErrorCode::AccountNotFound, "the account no longer exists");
    nlohmann::json info = AccountJson(*account);
    info["banned"] = account->banned;
    return {{"accountInfo", info}};
}

nlohmann::json UpdateDisplayName(Call& call, soci::session& sql) {
    // The limit is wider than a name may be, so that a name of 20 characters reaches
    // DisplayNameProblem and answers InvalidDisplayName; only one above 256 bytes answers
    // InvalidRequest.
    const std::string name = RequireString(call.body, "displayName", 256);
    if (auto problem = DisplayNameProblem(name)) throw ApiError(ErrorCode::InvalidDisplayName, *problem);
    sql << "UPDATE accounts SET display_name = :n WHERE player_id = :p", soci::use(name), soci::use(call.playerId);
    return {{"displayName", name}};
}

nlohmann::json UpdateAvatarUrl(Call& call, soci::session& sql) {
    // No limit here, so an overlong address is refused by AvatarUrlProblem with InvalidAvatarUrl.
    // The field must be present, but an empty string is accepted and clears the avatar.
    const std::string url = RequireString(call.body, "avatarUrl", std::string::npos);
    if (auto problem = AvatarUrlProblem(url)) throw ApiError(ErrorCode::InvalidAvatarUrl, *problem);
    sql << "UPDATE accounts SET avatar_url = :u WHERE player_id = :p", soci::use(url), soci::use(call.playerId);
    return {{"avatarUrl", url}};
}

nlohmann::json GetPlayerProfile(Call& call, soci::session& sql) {
    // A missing or null playerId means the caller's own profile.
    const std::string playerId = OptionalString(call.body, "playerId", kMaxPlayerIdLength).value_or(call.playerId);
    const auto account = FindAccount(sql, playerId);
    if (!account) throw ApiError(ErrorCode::PlayerNotFound, "no player has this id");
    return {{"playerProfile", AccountJson(*account)}};
}

}  // namespace

nlohmann::json StartSession(Call& call, soci::session& sql, const std::string& playerId, bool created) {
    const long long now = NowSeconds();
    const auto account = FindAccount(sql, playerId);
    if (!account) throw ApiError(ErrorCode::AccountNotFound, "no account is linked to this device");
    if (account->banned) throw ApiError(ErrorCode::AccountBanned, "this account is banned");
    Ticket ticket;
    ticket.expiresAt = now + call.settings.ticketLifetimeSeconds;
    IssueTicket(sql, playerId, ticket, now);
    call.playerId = playerId;
    return SignInAnswer(playerId, account->displayName, ticket, created);
}

// Has no salt, because a sign-in finds its devices row by computing the same hash again.
std::string DeviceHash(std::string_view deviceId) { return Sha256Hex("device:" + std::string(deviceId)); }

std::string CheckedDeviceId(const nlohmann::json& body) {
    std::string id = RequireString(body, "deviceId", kMaxDeviceIdLength);
    // Codes 33 to 126 pass, which leaves out the space, control characters and every byte of a
    // non-ASCII letter. RequireString has already enforced the upper length.
    const bool printable = std::all_of(id.begin(), id.end(), [](unsigned char c) { return c > 32 && c < 127; });
    if (id.size() < kMinDeviceIdLength || !printable)
        throw ApiError(ErrorCode::InvalidRequest, "field \"deviceId\" must be 16 to 256 printable characters");
    return id;
}

std::optional<std::string> DisplayNameProblem(std::string_view name) {
    // Must come first: front and back below need at least one character.
    if (name.empty() || name.size() > kMaxDisplayNameLength) return "a display name has 1 to 16 characters";
    const auto allowed = [](unsigned char c) {
        return std::isalnum(c) || c == ' ' || c == '-' || c == '|' || c == '(' || c == ')';
    };
    // isalnum in the C locale is ASCII only, so letters of other scripts are refused too.
    if (!std::all_of(name.begin(), name.end(), allowed))
        return "a display name holds only letters, digits, spaces, \"-\", \"|\", \"(\" and \")\"";
    if (name.front() == ' ' || name.back() == ' ') return "a display name does not start or end with a space";
    return std::nullopt;
}

std::optional<std::string> AvatarUrlProblem(std::string_view url) {
    if (url.size() > kMaxAvatarUrlLength) return "an avatar address has at most 512 characters";
    if (url.empty()) return std::nullopt;
    for (std::string_view scheme : {"https://", "http://"}) {
        if (url.substr(0, scheme.size()) != scheme) continue;
        const std::string_view rest = url.substr(scheme.size());
        // The host ends at the first port, path, query or fragment mark, or runs to the end if
        // there is none: "host:80/a.png" gives "host". An "@" is not such a mark, so a user name
        // before the host fails the host check.
        const std::string_view host = rest.substr(0, rest.find_first_of(":/?#"));
        const auto hostChar = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; };
        // Printable ASCII without spaces, quotes, angle brackets and backslashes: safe to
        // hand to any downloader and to show.
        const auto urlChar = [](unsigned char c) {
            return c > 32 && c < 127 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '`';
        };
        if (host.empty() || !std::all_of(host.begin(), host.end(), hostChar) ||
            !std::all_of(rest.begin(), rest.end(), urlChar))
            return "a web address is http:// or https://, a host name and printable characters without spaces";
        return std::nullopt;
    }
    // Anything without a web scheme has to be a content key.
    if (ContentKeyProblem(url))
        return "an avatar address is a web address or a content key: 1 to 128 letters, digits, \".\", \"_\" and \"-\", "
               "starting with a letter or digit";
    return std::nullopt;
}

std::string PlayerOfTicket(soci::session& sql, std::string_view ticket, std::int64_t now) {
    if (ticket.empty()) throw ApiError(ErrorCode::TicketMissing, "this call needs a session ticket; sign in first");
    if (ticket.size() > kMaxTicketLength) throw ApiError(ErrorCode::TicketUnknown, "the session ticket is not known");
    const std::string hash = TicketHash(ticket);
    std::string playerId;
    long long expiresAt = 0;
    int banned = 0;
    soci::indicator found = soci::i_null;
    Execute(sql,
            "SELECT s.player_id, s.expires_at, a.banned FROM sessions s JOIN accounts a ON a.player_id = s.player_id "
            "WHERE s.ticket_hash = :h",
            soci::use(hash), soci::into(playerId, found), soci::into(expiresAt), soci::into(banned));
    if (found != soci::i_ok) throw ApiError(ErrorCode::TicketUnknown, "the session ticket is not known; sign in again");
    if (expiresAt <= now) throw ApiError(ErrorCode::TicketExpired, "the session ticket has expired; sign in again");
    if (banned) throw ApiError(ErrorCode::AccountBanned, "this account is banned");
    return playerId;
}

std::optional<AccountRecord> FindAccount(soci::session& sql, const std::string& playerId) {
    AccountRecord account;
    long long createdAt = 0, lastLoginAt = 0, balance = 0;
    int banned = 0;
    soci::indicator found = soci::i_null;
    Execute(sql,
            "SELECT player_id, display_name, avatar_url, created_at, last_login_at, banned, balance FROM accounts "
            "WHERE player_id = :p",
            soci::use(playerId), soci::into(account.playerId, found), soci::into(account.displayName),
            soci::into(account.avatarUrl), soci::into(createdAt), soci::into(lastLoginAt), soci::into(banned),
            soci::into(balance));
    if (found != soci::i_ok) return std::nullopt;
    account.createdAt = createdAt;
    account.lastLoginAt = lastLoginAt;
    account.banned = banned != 0;
    account.balance = balance;
    return account;
}

bool SetBanned(soci::session& sql, const std::string& playerId, bool banned) {
    const int flag = banned ? 1 : 0;
    soci::statement update = (sql.prepare << "UPDATE accounts SET banned = :b WHERE player_id = :p", soci::use(flag),
                              soci::use(playerId));
    update.execute(true);
    if (update.get_affected_rows() == 0) return false;
    // The sessions stay while the ban lasts, so a ticket issued before it is told why it no
    // longer works (AccountBanned), not that it is unknown; lifting the ban ends them, so
    // the player signs in again rather than carrying on with a ticket from before.
    if (!banned) sql << "DELETE FROM sessions WHERE player_id = :p", soci::use(playerId);
    return true;
}

void AddAccountOperations(OperationTable& table) {
    // Each statement of a sign-in is whole by itself (a race on the device is settled by its key).
    table[op::LoginWithDevice] = {false, Access::Statements, LoginWithDevice};
    table[op::GetAccountInfo] = {true, Access::Read, GetAccountInfo};
    table[op::UpdateDisplayName] = {true, Access::Write, UpdateDisplayName};
    table[op::GetPlayerProfile] = {true, Access::Read, GetPlayerProfile};
    table[op::UpdateAvatarUrl] = {true, Access::Write, UpdateAvatarUrl};
}

}  // namespace services::backend
