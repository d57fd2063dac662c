/*
 * Carries out what operators do to coins, catalog items and pictures, and gathers a player's
 * record. The Problem functions return the message of the first broken rule, or nullopt.
 * GrantCoins and SaveCatalogItem do not repeat those checks, so their callers run them first,
 * while InstallPicture checks its own input. The key InstallPicture returns is what
 * SaveCatalogItem takes as its picture, so the file is in place before a row names it. The
 * database functions use the caller's session and open no transaction.
 */
#include "services/server/OperatorActions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "services/backend/Content.h"
#include "services/backend/Wallet.h"

namespace services::server {

std::optional<std::string> GrantProblem(long long coins) {
    // Both signs are allowed, since a negative number takes coins. The lower bound is a comparison
    // with -kMaxGrant because negating the smallest long long would overflow.
    if (coins == 0 || coins > kMaxGrant || coins < -kMaxGrant)
        return "the coins must be a non-zero whole number within " + std::to_string(kMaxGrant);
    return std::nullopt;
}

GrantOutcome GrantCoins(soci::session& sql, const std::string& playerId, long long coins, const std::string& requestId) {
    GrantOutcome outcome;
    const auto account = backend::FindAccount(sql, playerId);
    // The untouched outcome is what callers read as a missing player, so NoPlayer must stay its
    // default result.
    if (!account) return outcome;
    outcome.before = account->balance;
    const auto balance = backend::MoveCoins(sql, playerId, coins, "operator_grant", requestId);
    // No balance from MoveCoins is reported as BelowZero, with after equal to before. From a
    // balance of 30, a grant of 20 ends as Done with 50, while taking 50 ends as BelowZero with
    // 30.
    outcome.result = balance ? GrantOutcome::Result::Done : GrantOutcome::Result::BelowZero;
    outcome.after = balance.value_or(account->balance);
    return outcome;
}

std::optional<PlayerDetails> ReadPlayerDetails(soci::session& sql, const std::string& playerId) {
    const auto account = backend::FindAccount(sql, playerId);
    if (!account) return std::nullopt;
    PlayerDetails d;
    d.account = *account;
    d.inventory = backend::InventoryOf(sql, playerId);
    sql << "SELECT COUNT(*) FROM paid_matches WHERE player_id = :p", soci::use(playerId), soci::into(d.paidMatches);
    // Counts a part of the rows counted just above, so it is never the larger number.
    sql << "SELECT COUNT(*) FROM paid_matches WHERE player_id = :p AND scored = 1", soci::use(playerId),
        soci::into(d.scoredMatches);
    // A player without statistics gets the default ones. They must be read before the position,
    // which is worked out from their rank.
    d.statistics = backend::ReadStatistics(sql, playerId).value_or(backend::PlayerStatistics{});
    d.position = backend::LeaderboardPosition(sql, playerId, d.statistics.rank);
    // The join leaves out a friend whose account no longer exists, since there is no name to show.
    soci::rowset<soci::row> rows = (sql.prepare << "SELECT f.friend_id, a.display_name, f.status FROM friendships f "
                                                   "JOIN accounts a ON a.player_id = f.friend_id "
                                                   "WHERE f.player_id = :p ORDER BY f.created_at, f.friend_id",
                                    soci::use(playerId));
    for (const soci::row& row : rows)
        d.relations.push_back({row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2)});
    return d;
}

std::optional<std::string> NewsBodyProblem(const std::string& body) {
    // Broken JSON gives a discarded value instead of an exception and fails the same test as [] or
    // "Hello". An empty object passes, and the values inside are not looked at.
    if (!nlohmann::json::parse(body, nullptr, false).is_object())
        return "the body must be a JSON object, e.g. {\"English\":\"Hello\"}";
    return std::nullopt;
}

std::string ItemClassOf(const std::string& word) {
    if (word == "hat" || word == "hats" || word == backend::kHats) return backend::kHats;
    if (word == "icon" || word == "icons" || word == backend::kIcons) return backend::kIcons;
    return {};
}

std::optional<std::string> CatalogItemProblem(const backend::CatalogItem& item) {
    if (const auto problem = backend::ItemIdProblem(item.itemId)) return problem;
    if (item.itemClass != backend::kHats && item.itemClass != backend::kIcons) return "the class is hat or icon";
    // The price shares its upper limit with a single grant, so changing kMaxGrant changes both. A
    // price of 0 is allowed.
    if (item.price < 0 || item.price > kMaxGrant) return "the price is a whole number from 0 to " + std::to_string(kMaxGrant);
    if (item.displayName.empty() || item.displayName.size() > 64) return "the name has 1 to 64 bytes";
    return std::nullopt;
}

std::string DefaultCustomData(const std::string& name, const std::string& itemClass) {
    nlohmann::json data = nlohmann::json::object();
    // Each language starts with the same name: Crown gives "eng":"Crown", "rus":"Crown" and so on.
    for (const char* code : {"eng", "rus", "deu", "dut", "chn", "esp", "fra", "ita", "jpn"}) data[code] = name;
    // A hat drawn in the catalog's frame (a 256 x 256 picture whose brim rests on the icons' heads
    // when raised by about 0.4 of the icon's width, as item-art draws them) sits on the icon.
    if (itemClass == backend::kHats) data["pos"] = "0,0.4";
    return data.dump();
}

// Returns the file's key, or "" with problem set. On success problem is left as it was.
std::string InstallPicture(const std::string& contentDir, const std::string& itemId, std::string extension,
                           const std::string& bytes, std::string& problem) {
    // The cast to unsigned char matters because tolower is undefined for negative values. It makes
    // .PNG pass as .png.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") {
        problem = "the picture must be a .png or .jpg file";
        return {};
    }
    if (bytes.empty() || bytes.size() > backend::kMaxContentBytes) {
        problem = "a picture has 1 to " + std::to_string(backend::kMaxContentBytes) + " bytes";
        return {};
    }
    // The id becomes part of a path, so it is checked before any file name is built from it.
    if (const auto idProblem = backend::ItemIdProblem(itemId)) {
        problem = *idProblem;
        return {};
    }
    const std::string key = itemId + extension;
    // Written aside and renamed, so a server never serves half a picture.
    const std::string temporary = contentDir + "/." + key + ".new";
    {
        // The block ends the stream, so the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) {
            problem = "cannot write " + temporary;
            return {};
        }
    }
    std::error_code error;
    // Both names are in contentDir, so the rename stays within one directory. The error code form
    // reports a failure through problem instead of throwing.
    std::filesystem::rename(temporary, contentDir + "/" + key, error);
    if (error) {
        problem = "cannot write " + contentDir + "/" + key + ": " + error.message();
        return {};
    }
    return key;
}

bool SaveCatalogItem(soci::session& sql, backend::CatalogItem& item, const std::string& picture) {
    if (const auto old = backend::FindCatalogItem(sql, item.itemId)) {
        // For an existing item these fields come from the stored row and overwrite what the caller
        // put in item. The name, class and price stay the caller's.
        item.description = old->description;
        item.customData = old->customData;
        item.imageKey = old->imageKey;
        item.retired = old->retired;
    } else {
        item.customData = DefaultCustomData(item.displayName, item.itemClass);
    }
    // An empty picture keeps the stored one, so an item can be edited without sending its picture
    // again.
    if (!picture.empty()) item.imageKey = picture;
    return backend::WriteCatalogItem(sql, item);
}

}  // namespace services::server
