/*
 * Runs a script by its name. PrepareScript comes before the transaction and fetches what one
 * script needs from the social network; ExecuteScript then finds the function in the table and
 * calls it with the operation's session. A script can be called only when it is listed in
 * Scripts().
 */
#include "services/backend/Scripts/Scripts.h"

#include <map>

#include "services/backend/SocialLogin.h"

namespace services::backend {

namespace {

constexpr std::size_t kMaxScriptNameLength = 64;

// Built once, on the first call, and only read afterwards. A new script needs an entry here
// besides its declaration in the header.
const std::map<std::string, ScriptFunction, std::less<>>& Scripts() {
    static const std::map<std::string, ScriptFunction, std::less<>> scripts = {
        {"PayOnlineMatchFee", PayOnlineMatchFee},
        {"GetStats", GetStats},
        {"SendFriendRequest", SendFriendRequest},
        {"AcceptFriendRequest", AcceptFriendRequest},
        {"RemoveFriend", RemoveFriend},
        {"SendFriendlyBattleRequest", SendFriendlyBattleRequest},
        {"GetFriendlyBattleInvites", GetFriendlyBattleInvites},
        {"GetMatchReward", GetMatchReward},
        {"GetGameoverExtraCoins", GetGameoverExtraCoins},
        {"GetStoreReward", GetStoreReward},
        {"GetHourlyBonusUnlockTime", GetHourlyBonusUnlockTime},
        {"GetHourlyBonus", GetHourlyBonus},
        {"GetFacebookLikeReward", GetFacebookLikeReward},
    };
    return scripts;
}

nlohmann::json ExecuteScript(Call& call, soci::session& sql) {
    const std::string name = RequireString(call.body, "functionName", kMaxScriptNameLength);
    const auto script = Scripts().find(name);
    if (script == Scripts().end()) throw ApiError(ErrorCode::UnknownScript, "no script is named \"" + name + "\"");
    static const nlohmann::json none = nlohmann::json::object();
    const auto parameter = call.body.find("functionParameter");
    // A missing parameter and an explicit null both mean no argument, so a script can count on
    // getting an object.
    const bool given = parameter != call.body.end() && !parameter->is_null();
    if (given && !parameter->is_object())
        throw ApiError(ErrorCode::InvalidRequest, "field \"functionParameter\" must be an object");
    try {
        return {{"functionName", name}, {"functionResult", script->second(call, given ? *parameter : none, sql)}};
    } catch (ScriptFailure& failure) {
        // The exception is caught by reference and rethrown with a bare throw, so the name set
        // here travels on with the same object.
        failure.script = name;
        throw;
    }
}

// What a script must learn before its transaction (from the social network), by script.
nlohmann::json PrepareScript(const Call& call, Database& db) {
    // The name is optional at this point because ExecuteScript is the one that insists on it.
    const auto name = OptionalString(call.body, "functionName", kMaxScriptNameLength);
    if (name == "GetFacebookLikeReward") return PrepareLikeCheck(call, db);
    return {};
}

}  // namespace

void AddScriptOperations(OperationTable& table) {
    // One entry serves all scripts, so even those that only read run with write access.
    table[op::ExecuteScript] = {true, Access::Write, ExecuteScript, PrepareScript};
}

}  // namespace services::backend
