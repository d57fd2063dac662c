/*
 * Puts three questions to the social network over HTTP and turns its JSON answers into plain
 * values. Each goes through Ask, which opens a client for that one call and accepts only a JSON
 * object; the caller then judges status and shape. The token check is sent without a bearer, while
 * the friend and like questions carry a freshly signed app token and read their answer through
 * DataList. An unusable answer ends in Unavailable, so callers can tell a failure from an empty
 * result.
 */
#include "services/backend/SocialNetwork.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

#include "services/common/Clock.h"
#include "services/common/JsonBody.h"
#include "services/common/SocialAppToken.h"

namespace services::backend {

namespace {

// Applied to connecting, reading and writing separately, so one call can last longer than this in
// total.
constexpr int kSeconds = 3;
constexpr std::size_t kMaxAnswerBytes = 1 << 20;
constexpr int kMaxAnswerDepth = 8;

// Must always throw: callers go on to dereference the very result they have just found missing.
[[noreturn]] void Unavailable(const std::string& why) {
    throw ApiError(ErrorCode::SocialNetworkUnavailable, "the social network cannot be asked: " + why);
}

// GET path of the network; the answer's JSON object (any status: the caller reads the shape).
nlohmann::json Ask(const BackendSettings& settings, const std::string& path, const std::string& bearer, int& status) {
    const std::string url = settings.socialNetwork ? settings.socialNetwork->Get() : std::string();
    if (url.empty()) Unavailable("this server knows no social network");
    httplib::Client client(url);
    if (!client.is_valid()) Unavailable("not a usable address: " + url);
    client.set_connection_timeout(kSeconds, 0);
    client.set_read_timeout(kSeconds, 0);
    client.set_write_timeout(kSeconds, 0);
    // A redirect is not followed; its own status and body are judged like those of any other
    // answer.
    client.set_follow_location(false);
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    const httplib::Result answer = client.Get(path, headers);
    if (!answer) Unavailable(httplib::to_string(answer.error()));
    if (answer->body.size() > kMaxAnswerBytes) Unavailable("its answer is too large");
    std::string problem;
    auto body = ParseClientJson(answer->body, kMaxAnswerDepth, problem);
    if (!body || !body->is_object()) Unavailable("its answer is not JSON: " + problem);
    status = answer->status;
    return *body;
}

std::string AppToken(const BackendSettings& settings) { return SignSocialAppToken(settings.tokenKey, NowSeconds()); }

// The result refers into answer, which the caller must keep alive while using it. An empty list
// passes as a real answer, such as no friends or no like; a missing list or a status other than
// 200 throws.
const nlohmann::json& DataList(const nlohmann::json& answer, int status) {
    const auto data = answer.find("data");
    if (status != 200 || data == answer.end() || !data->is_array())
        Unavailable("it answered " + std::to_string(status) + " without a list");
    return *data;
}

// Accepts 1 to 20 digits. Ids are pasted into request paths, so this also keeps out separators:
// "12/likes" fails at the slash. The unsigned char parameter matters because isdigit is undefined
// for negative values.
bool IsSocialId(const std::string& id) {
    return !id.empty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

SocialIdentity VerifySocialToken(const BackendSettings& settings, const std::string& accessToken) {
    // A token is hex; anything else cannot be one, and must not reach the query string unescaped.
    const bool plausible = !accessToken.empty() && accessToken.size() <= 256 &&
                           std::all_of(accessToken.begin(), accessToken.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!plausible) throw ApiError(ErrorCode::SocialTokenInvalid, "the social network's access token is not valid");
    int status = 0;
    const nlohmann::json answer = Ask(settings, "/debug_token?input_token=" + accessToken, "", status);
    const auto data = answer.find("data");
    if (status != 200 || data == answer.end() || !data->is_object()) Unavailable("its token check has no data");
    // Tested before user_id, so a refused token that names no person is reported as invalid and
    // not as a network failure.
    if (!data->value("is_valid", false))
        throw ApiError(ErrorCode::SocialTokenInvalid, "the social network does not know this access token or it expired");
    SocialIdentity identity;
    identity.socialId = data->value("user_id", "");
    if (!IsSocialId(identity.socialId)) Unavailable("its token check names no person");
    if (const auto scopes = data->find("scopes"); scopes != data->end() && scopes->is_array())
        for (const auto& scope : *scopes)
            if (scope.is_string()) identity.scopes.push_back(scope.get<std::string>());
    // Without an integer here expiresAt stays 0, which means that no expiry was given, not that
    // the token has expired.
    if (const auto expires = data->find("expires_at"); expires != data->end() && expires->is_number_integer())
        identity.expiresAt = expires->get<std::int64_t>();
    return identity;
}

std::vector<std::string> SocialFriendsWhoPlay(const BackendSettings& settings, const std::string& socialId) {
    if (!IsSocialId(socialId)) return {};
    int status = 0;
    const nlohmann::json answer = Ask(settings, "/v1/" + socialId + "/friends", AppToken(settings), status);
    std::vector<std::string> friends;
    // Entries without a well-formed string id are skipped one by one, so a bad entry does not cost
    // the rest of the list.
    for (const auto& entry : DataList(answer, status))
        if (entry.is_object() && entry.contains("id") && entry["id"].is_string() && IsSocialId(entry["id"]))
            friends.push_back(entry["id"].get<std::string>());
    return friends;
}

bool SocialLikesPage(const BackendSettings& settings, const std::string& socialId, const std::string& pageId) {
    // A malformed id, including a page id from title data that is not all digits, gives false
    // without asking the network.
    if (!IsSocialId(socialId) || !IsSocialId(pageId)) return false;
    int status = 0;
    const nlohmann::json answer = Ask(settings, "/v1/" + socialId + "/likes/" + pageId, AppToken(settings), status);
    return !DataList(answer, status).empty();
}

}  // namespace services::backend
