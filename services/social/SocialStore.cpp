/*
 * Keeps accounts, tokens, friendships, pages and likes in the social_* tables. The functions work
 * on the session they are given and open no transaction themselves, so a caller groups them:
 * CheckPassword and then IssueTokens to sign in, PageName and then Like for a page. Tokens are
 * stored only as hashes, and each lookup hashes the presented token again to find its row.
 * IssueTokens also marks the account as using the game, which is what FriendsWhoPlay selects by.
 * Results that may be absent come back as nullopt, or as false.
 */
#include "services/social/SocialStore.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "services/common/Clock.h"
#include "services/common/Crypto.h"
#include "services/social/PasswordHash.h"

namespace services::social {

namespace {

constexpr std::size_t kMaxNameLength = 32;
constexpr std::size_t kMinPasswordLength = 6;
constexpr std::size_t kMaxPasswordLength = 128;
constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kSocialIdDigits = 16;

// The form in which names are compared: "Anna" and "ANNA" share the key "anna", so only one of
// them can be an account. The lambda takes unsigned char because tolower is undefined for negative
// values.
std::string NameKey(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// The prefix is part of each stored hash, so a change to it would make every token already issued
// unknown.
std::string TokenHash(std::string_view token) { return Sha256Hex("social-token:" + std::string(token)); }

// Sixteen decimal digits, the first not 0: the network's ids look like numbers but are texts.
std::string NewSocialId() {
    // RandomBelow(9) gives 0 to 8, which makes the first digit 1 to 9.
    std::string id(1, static_cast<char>('1' + RandomBelow(9)));
    while (id.size() < kSocialIdDigits) id += static_cast<char>('0' + RandomBelow(10));
    return id;
}

// Joins with single spaces for one text column, and SplitScopes undoes it. A scope must therefore
// hold no white space, or it would come back as two. An empty list becomes an empty text and an
// empty list again.
std::string JoinScopes(const std::vector<std::string>& scopes) {
    std::string text;
    for (const std::string& scope : scopes) text += (text.empty() ? "" : " ") + scope;
    return text;
}

std::vector<std::string> SplitScopes(const std::string& text) {
    std::vector<std::string> scopes;
    std::istringstream words(text);
    for (std::string word; words >> word;) scopes.push_back(word);
    return scopes;
}

// column is pasted into the SQL text, so it must be a name fixed in the code, as with the callers
// here; value is bound and may come from a request. The password hash is handed out only through
// the extra pointer, so it does not travel inside SocialAccount.
std::optional<SocialAccount> FindAccountWhere(soci::session& sql, const std::string& column, const std::string& value,
                                              std::string* passwordHash = nullptr) {
    SocialAccount account;
    std::string hash;
    long long createdAt = 0, authorizedAt = 0;
    soci::indicator found = soci::i_null;
    sql << "SELECT social_id, name, picture_url, created_at, app_authorized_at, password_hash FROM social_accounts "
           "WHERE " << column << " = :v",
        soci::use(value), soci::into(account.socialId, found), soci::into(account.name), soci::into(account.pictureUrl),
        soci::into(createdAt), soci::into(authorizedAt), soci::into(hash);
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    account.createdAt = createdAt;
    account.appAuthorizedAt = authorizedAt;
    if (passwordHash) *passwordHash = hash;
    return account;
}

}  // namespace

// Returns the text to show the client, or nullopt when the name is fine. Length is counted in
// bytes, and in the default C locale isalnum accepts only ASCII letters and digits, so "Zoë" is
// refused.
std::optional<std::string> AccountNameProblem(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return "a name has 1 to 32 characters";
    const auto allowed = [](unsigned char c) { return std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.'; };
    if (!std::all_of(name.begin(), name.end(), allowed))
        return "a name holds only letters, digits, spaces, \"-\", \"_\" and \".\"";
    if (name.front() == ' ' || name.back() == ' ') return "a name does not start or end with a space";
    return std::nullopt;
}

// Counts bytes, not letters. The message repeats the two limits as text, so it has to change along
// with the constants.
std::optional<std::string> PasswordProblem(std::string_view password) {
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
        return "a password has 6 to 128 characters";
    return std::nullopt;
}

std::optional<SocialAccount> CreateAccount(soci::session& sql, const std::string& name, const std::string& password,
                                           int passwordIterations) {
    // This early look saves the slow hash when the name is plainly taken. It does not decide the
    // matter: another request can still insert the name before the insert below.
    if (FindAccountWhere(sql, "name_key", NameKey(name))) return std::nullopt;
    SocialAccount account;
    account.socialId = NewSocialId();
    account.name = name;
    // The prepared statement keeps references to the bound values until execute, so the key, the
    // hash and the time need variables that live that long.
    const std::string key = NameKey(name);
    const std::string hash = HashPassword(password, passwordIterations);
    const long long now = NowSeconds();
    account.createdAt = now;
    soci::statement insert = (sql.prepare << "INSERT INTO social_accounts (social_id, name, name_key, password_hash, "
                                             "created_at) VALUES (:i, :n, :k, :h, :c) ON CONFLICT DO NOTHING",
                              soci::use(account.socialId), soci::use(name), soci::use(key), soci::use(hash),
                              soci::use(now));
    // A statement object is used here, not a plain query, because the number of affected rows is
    // needed: ON CONFLICT DO NOTHING reports a clash as 0 rows, not as an error.
    insert.execute(true);
    // The same name made at the same moment by another request: that one has it.
    if (insert.get_affected_rows() != 1) return std::nullopt;
    return account;
}

std::optional<SocialAccount> FindAccountById(soci::session& sql, const std::string& socialId) {
    return FindAccountWhere(sql, "social_id", socialId);
}

std::optional<SocialAccount> FindAccountByName(soci::session& sql, const std::string& name) {
    return FindAccountWhere(sql, "name_key", NameKey(name));
}

// The name is matched without regard to case. An unknown name and a wrong password give the same
// nullopt, so the caller cannot tell the client which it was.
std::optional<SocialAccount> CheckPassword(soci::session& sql, const std::string& name, const std::string& password) {
    std::string hash;
    auto account = FindAccountWhere(sql, "name_key", NameKey(name), &hash);
    if (!account || !VerifyPassword(password, hash)) return std::nullopt;
    return account;
}

// The caller must have checked the person and filtered the scopes already. The plain tokens exist
// only in the returned value and cannot be read back from the table. Run it inside a transaction,
// so that the two inserts and the mark on the account take effect together.
IssuedTokens IssueTokens(soci::session& sql, const std::string& socialId, const std::vector<std::string>& scopes,
                         const TokenLifetimes& lifetimes, std::int64_t now) {
    IssuedTokens issued;
    issued.socialId = socialId;
    issued.accessToken = RandomHex(kTokenBytes);
    issued.refreshToken = RandomHex(kTokenBytes);
    issued.expiresAt = now + lifetimes.accessSeconds;
    issued.scopes = scopes;
    const std::string scopeText = JoinScopes(scopes);
    const long long created = now, accessEnd = issued.expiresAt, refreshEnd = now + lifetimes.refreshSeconds;
    const std::string accessHash = TokenHash(issued.accessToken), refreshHash = TokenHash(issued.refreshToken);
    // Expired tokens of this person go when new ones come, so the table does not grow without end.
    sql << "DELETE FROM social_tokens WHERE social_id = :s AND expires_at <= :t", soci::use(socialId), soci::use(created);
    sql << "INSERT INTO social_tokens (token_hash, social_id, kind, scopes, created_at, expires_at) "
           "VALUES (:h, :s, 'access', :c, :t, :e)",
        soci::use(accessHash), soci::use(socialId), soci::use(scopeText), soci::use(created), soci::use(accessEnd);
    sql << "INSERT INTO social_tokens (token_hash, social_id, kind, scopes, created_at, expires_at) "
           "VALUES (:h, :s, 'refresh', :c, :t, :e)",
        soci::use(refreshHash), soci::use(socialId), soci::use(scopeText), soci::use(created), soci::use(refreshEnd);
    // Only the first sign-in sets the time, since later ones no longer find 0. From then on the
    // person shows up in the lists of friends who play.
    sql << "UPDATE social_accounts SET app_authorized_at = :t WHERE social_id = :s AND app_authorized_at = 0",
        soci::use(created), soci::use(socialId);
    return issued;
}

// Issues a new access token with the scopes of the sign-in and hands back the same refresh token,
// whose own expiry is not moved. Once that has passed, the person has to sign in with the password
// again. Access tokens issued earlier stay valid until they expire.
std::optional<IssuedTokens> RefreshTokens(soci::session& sql, const std::string& refreshToken,
                                          const TokenLifetimes& lifetimes, std::int64_t now) {
    const std::string hash = TokenHash(refreshToken);
    std::string socialId, scopes;
    long long expiresAt = 0;
    soci::indicator found = soci::i_null;
    sql << "SELECT social_id, scopes, expires_at FROM social_tokens WHERE token_hash = :h AND kind = 'refresh'",
        soci::use(hash), soci::into(socialId, found), soci::into(scopes), soci::into(expiresAt);
    // A token is already dead in the second it expires: with expires_at 4600 it works at 4599 and
    // not at 4600. The delete in IssueTokens uses the same limit, so it removes no token that
    // would still be accepted.
    if (!sql.got_data() || found != soci::i_ok || expiresAt <= now) return std::nullopt;
    IssuedTokens issued;
    issued.socialId = socialId;
    issued.accessToken = RandomHex(kTokenBytes);
    issued.refreshToken = refreshToken;
    issued.expiresAt = now + lifetimes.accessSeconds;
    issued.scopes = SplitScopes(scopes);
    const std::string accessHash = TokenHash(issued.accessToken);
    const long long created = now, accessEnd = issued.expiresAt;
    sql << "INSERT INTO social_tokens (token_hash, social_id, kind, scopes, created_at, expires_at) "
           "VALUES (:h, :s, 'access', :c, :t, :e)",
        soci::use(accessHash), soci::use(socialId), soci::use(scopes), soci::use(created), soci::use(accessEnd);
    return issued;
}

// Looks at the hash alone, so it takes an access or a refresh token. An unknown token deletes
// nothing and is no error.
void RevokeToken(soci::session& sql, const std::string& token) {
    const std::string hash = TokenHash(token);
    sql << "DELETE FROM social_tokens WHERE token_hash = :h", soci::use(hash);
}

std::optional<TokenInfo> CheckAccessToken(soci::session& sql, std::string_view token, std::int64_t now) {
    // Issued tokens are 64 hex digits, so nothing valid is lost by refusing longer texts before
    // the hash and the query.
    if (token.empty() || token.size() > 256) return std::nullopt;
    const std::string hash = TokenHash(token);
    TokenInfo info;
    std::string scopes;
    long long expiresAt = 0;
    soci::indicator found = soci::i_null;
    // The test on kind keeps a refresh token from being used to read the graph.
    sql << "SELECT social_id, scopes, expires_at FROM social_tokens WHERE token_hash = :h AND kind = 'access'",
        soci::use(hash), soci::into(info.socialId, found), soci::into(scopes), soci::into(expiresAt);
    if (!sql.got_data() || found != soci::i_ok || expiresAt <= now) return std::nullopt;
    info.scopes = SplitScopes(scopes);
    info.expiresAt = expiresAt;
    return info;
}

// Stores a friendship as two rows, one for each direction, so that a query for either person needs
// to look at one column only. Befriend("1", "2") writes (1, 2) and (2, 1). Call it inside a
// transaction, or a failure between the inserts could leave one direction alone.
bool Befriend(soci::session& sql, const std::string& a, const std::string& b, std::int64_t now) {
    const long long created = now;
    soci::statement first = (sql.prepare << "INSERT INTO social_friendships (social_id, friend_id, created_at) "
                                            "VALUES (:a, :b, :t) ON CONFLICT DO NOTHING",
                             soci::use(a), soci::use(b), soci::use(created));
    first.execute(true);
    // Only the first insert decides the result: true for a new friendship, false when it was there
    // before.
    const bool made = first.get_affected_rows() == 1;
    sql << "INSERT INTO social_friendships (social_id, friend_id, created_at) VALUES (:b, :a, :t) ON CONFLICT DO NOTHING",
        soci::use(b), soci::use(a), soci::use(created);
    return made;
}

// Leaves out friends who have not signed in to the game yet. social_id as the second sort key
// keeps the order fixed should names compare equal.
std::vector<SocialAccount> FriendsWhoPlay(soci::session& sql, const std::string& socialId) {
    soci::rowset<soci::row> rows =
        (sql.prepare << "SELECT a.social_id, a.name, a.picture_url, a.created_at, a.app_authorized_at "
                        "FROM social_friendships f JOIN social_accounts a ON a.social_id = f.friend_id "
                        "WHERE f.social_id = :s AND a.app_authorized_at > 0 ORDER BY a.name_key, a.social_id",
         soci::use(socialId));
    std::vector<SocialAccount> friends;
    for (const soci::row& row : rows) {
        SocialAccount account;
        // The numbers follow the order of the columns in the SELECT, so the two must change
        // together. get throws std::bad_cast when the type asked for is not the one SOCI gives the
        // column.
        account.socialId = row.get<std::string>(0);
        account.name = row.get<std::string>(1);
        account.pictureUrl = row.get<std::string>(2);
        account.createdAt = row.get<long long>(3);
        account.appAuthorizedAt = row.get<long long>(4);
        friends.push_back(std::move(account));
    }
    return friends;
}

// Serves as the test for whether a page exists, too: nullopt means there is no such page.
std::optional<std::string> PageName(soci::session& sql, const std::string& pageId) {
    std::string name;
    soci::indicator found = soci::i_null;
    sql << "SELECT name FROM social_pages WHERE page_id = :p", soci::use(pageId), soci::into(name, found);
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    return name;
}

// since may be null, and is written only when the result is true.
bool Likes(soci::session& sql, const std::string& pageId, const std::string& socialId, std::int64_t* since) {
    long long created = 0;
    soci::indicator found = soci::i_null;
    sql << "SELECT created_at FROM social_likes WHERE page_id = :p AND social_id = :s", soci::use(pageId),
        soci::use(socialId), soci::into(created, found);
    if (!sql.got_data() || found != soci::i_ok) return false;
    if (since) *since = created;
    return true;
}

// A repeated like keeps the first row and its time, so the created_time a client reads does not
// move. Callers check with PageName beforehand that the page exists.
void Like(soci::session& sql, const std::string& pageId, const std::string& socialId, std::int64_t now) {
    const long long created = now;
    sql << "INSERT INTO social_likes (page_id, social_id, created_at) VALUES (:p, :s, :t) ON CONFLICT DO NOTHING",
        soci::use(pageId), soci::use(socialId), soci::use(created);
}

}  // namespace services::social
