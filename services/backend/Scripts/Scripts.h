#pragma once
// Server-side scripts: game rules that run on the server, called by name with
// one JSON argument ("ExecuteScript"). Each runs inside the operation's one
// transaction.
//
// A script that cannot do what was asked throws ScriptFailure: its transaction
// is rolled back and the answer carries a script error (name, message, stack
// trace) in place of the result. That is apart from request errors (a bad
// body, no ticket, an unknown script), which are answered as for any operation.
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>
#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

class ScriptFailure : public std::runtime_error {
public:
    ScriptFailure(std::string error, const std::string& message) : std::runtime_error(message), error_(std::move(error)) {}
    const std::string& error() const { return error_; }
    // The script's name, filled in by the dispatcher.
    std::string script;

private:
    std::string error_;
};

// argument is an object (empty when the caller sent none).
using ScriptFunction = std::function<nlohmann::json(Call&, const nlohmann::json& argument, soci::session&)>;

void AddScriptOperations(OperationTable& table);

// The scripts, one file each.
nlohmann::json PayOnlineMatchFee(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetStats(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json SendFriendRequest(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json AcceptFriendRequest(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json RemoveFriend(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json SendFriendlyBattleRequest(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetFriendlyBattleInvites(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetMatchReward(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetGameoverExtraCoins(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetStoreReward(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetHourlyBonusUnlockTime(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetHourlyBonus(Call& call, const nlohmann::json& argument, soci::session& sql);
nlohmann::json GetFacebookLikeReward(Call& call, const nlohmann::json& argument, soci::session& sql);

}  // namespace services::backend
