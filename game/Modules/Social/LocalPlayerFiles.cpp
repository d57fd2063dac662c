/*
 * Converts the local player between its in-memory record, the JSON text and the two files on the
 * device. Saving writes the picture first and the record second, and stops at the first failure.
 * Loading treats the two files independently, so a bad picture does not cost the record or the
 * reverse. Reading a record starts from a default Player and overwrites only the members that have
 * the right type.
 */
#include "Modules/Social/LocalPlayerFiles.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Core/ValidUtf8.h"
#include "engine/Storage/AtomicFile.h"
#include "engine/Storage/JsonInput.h"
#include "engine/Storage/ReadFile.h"

namespace Tessil::Modules::Social {

namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int kMaxRecordDepth = 4;

void ReadText(const nlohmann::json& j, const char* key, std::string& into) {
    if (const auto it = j.find(key); it != j.end() && it->is_string()) into = engine::ValidUtf8(it->get<std::string>());
}

// A value that int cannot hold, such as 3000000000, leaves the field as it was instead of being
// cut to a wrong number.
void ReadInt(const nlohmann::json& j, const char* key, int& into) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return;
    const int64_t value = it->get<int64_t>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) into = static_cast<int>(value);
}

}  // namespace

// One second after the unix epoch gives 621355968010000000. Seconds are clamped first so that
// neither the product nor the sum can overflow: at most 860201606885, and at least -62135596800,
// which gives 0 ticks.
int64_t TicksFromUnixSeconds(int64_t seconds) {
    constexpr int64_t kLargest = (std::numeric_limits<int64_t>::max() - kUnixEpochTicks) / kTicksPerSecond;
    if (seconds > kLargest) seconds = kLargest;
    if (seconds < -kUnixEpochTicks / kTicksPerSecond) seconds = -kUnixEpochTicks / kTicksPerSecond;
    return kUnixEpochTicks + seconds * kTicksPerSecond;
}

// Zero is tested first because it stands for no time; the formula alone would turn it into
// -62135596800.
int64_t UnixSecondsFromTicks(int64_t ticks) { return ticks == 0 ? 0 : (ticks - kUnixEpochTicks) / kTicksPerSecond; }

std::string PlayerRecordText(const Player& player) {
    // The ordered variant keeps the members in the order they are set here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json j;
    j["Icon"] = player.Icon ? "avatar.png" : "";
    j["iconUrl"] = engine::ValidUtf8(player.iconUrl);
    j["ID"] = engine::ValidUtf8(player.ID);
    j["Nickname"] = engine::ValidUtf8(player.Nickname);
    j["Rank"] = player.Rank;
    j["Place"] = player.Place;
    j["Wins"] = player.Wins;
    j["Loses"] = player.Loses;
    j["GamesLeft"] = player.GamesLeft;
    j["LastSeen"] = player.LastSeen;
    return j.dump(4) + "\n";
}

std::optional<Player> PlayerRecordFromText(const std::string& text, std::string* error) {
    std::string why;
    // The depth limit and the parser's reason come from the shared reader for JSON of outside
    // origin; text that parses but is no object gets its own reason below.
    const std::optional<nlohmann::json> j = engine::ParseOutsideJson(text, kMaxRecordDepth, &why);
    if (!j || !j->is_object()) {
        if (error) *error = j ? "not a JSON object" : why;
        return std::nullopt;
    }
    Player player;
    ReadText(*j, "iconUrl", player.iconUrl);
    ReadText(*j, "ID", player.ID);
    ReadText(*j, "Nickname", player.Nickname);
    ReadInt(*j, "Rank", player.Rank);
    ReadInt(*j, "Place", player.Place);
    ReadInt(*j, "Wins", player.Wins);
    ReadInt(*j, "Loses", player.Loses);
    ReadInt(*j, "GamesLeft", player.GamesLeft);
    if (const auto it = j->find("LastSeen"); it != j->end() && it->is_number_integer()) player.LastSeen = it->get<int64_t>();
    return player;
}

bool SaveLocalPlayerFiles(const std::filesystem::path& folder, const Player& player, std::string* error) {
    // An icon without an image is skipped like no icon at all, and the record is still written.
    if (player.Icon && player.Icon->image) {
        const std::optional<std::string> png = player.Icon->image->EncodePNG();
        if (!png) {
            if (error) *error = "the icon could not be encoded as PNG";
            return false;
        }
        if (!engine::WriteFileAtomically(folder / kAvatarFile, *png, error)) return false;
    }
    return engine::WriteFileAtomically(folder / kRecordFile, PlayerRecordText(player), error);
}

LocalPlayerFiles LoadLocalPlayerFiles(const std::filesystem::path& folder) {
    LocalPlayerFiles files;
    std::string why;
    if (const auto png = engine::ReadWholeFile(folder / kAvatarFile, &why, kMaxAvatarBytes)) {
        if (auto image = engine::Image::Decode(png->data(), png->size()))
            files.avatar = std::make_shared<engine::Image>(std::move(*image));
        else
            files.problem = std::string(kAvatarFile) + " is no picture";
    } else if (!why.empty()) {
        // A failed read with no reason counts as no file and is not reported.
        files.problem = std::string(kAvatarFile) + ": " + why;
    }
    // Cleared so that the avatar's reason is not reported again for a record that is simply
    // absent.
    why.clear();
    if (const auto text = engine::ReadWholeFile(folder / kRecordFile, &why, kMaxRecordBytes)) {
        files.record = PlayerRecordFromText(*text, &why);
        // There is one problem text for both files, so the record's replaces the avatar's when
        // both fail.
        if (!files.record) files.problem = std::string(kRecordFile) + ": " + why;
    } else if (!why.empty()) {
        files.problem = std::string(kRecordFile) + ": " + why;
    }
    return files;
}

}  // namespace Tessil::Modules::Social
