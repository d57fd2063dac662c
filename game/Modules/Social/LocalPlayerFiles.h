#pragma once
// The local player's record kept on the device, so the home screen shows the
// player at once on the next launch, before (or without) a sign-in:
//
//   <data>/avatar.png   the player's icon as PNG
//   <data>/preData.txt  the record as pretty-printed JSON, members in this order:
//                       "Icon" (a placeholder naming the in-memory picture, ignored
//                       on reading), "iconUrl", "ID", "Nickname", "Rank", "Place",
//                       "Wins", "Loses", "GamesLeft", "LastSeen"
//
// Both are written atomically, so a crash mid-write leaves the previous file.
// Reading takes the members it knows with the right types and ignores the
// rest; a file that is no JSON object, too large, or not a regular file is
// no record (and says why). Texts that are not valid UTF-8 are mended, since
// the record reaches JSON output (the script's state line) later.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Render/Image.h"
#include "Modules/Match/Player.h"

namespace Tessil::Modules::Social {

inline constexpr const char* kAvatarFile = "avatar.png";
inline constexpr const char* kRecordFile = "preData.txt";
inline constexpr size_t kMaxRecordBytes = 64 * 1024;
inline constexpr size_t kMaxAvatarBytes = 4 * 1024 * 1024;

// Ticks (100 ns since 0001-01-01 00:00:00 UTC) of a unix time in seconds.
int64_t TicksFromUnixSeconds(int64_t seconds);
// The unix time in seconds of ticks; 0 for 0 (no time).
int64_t UnixSecondsFromTicks(int64_t ticks);

std::string PlayerRecordText(const Player& player);
// None, with the reason in `error`, when the text is no JSON object.
std::optional<Player> PlayerRecordFromText(const std::string& text, std::string* error = nullptr);

// Writes both files into `folder`; false with the reason when either failed. A player without an
// icon writes no avatar.
bool SaveLocalPlayerFiles(const std::filesystem::path& folder, const Player& player, std::string* error = nullptr);

struct LocalPlayerFiles {
    std::optional<Player> record;  // none: no record file, or one that could not be read
    engine::ImagePtr avatar;       // null: no avatar file, or one that is no picture
    std::string problem;           // why a file that exists was not read; empty when all went well
};
LocalPlayerFiles LoadLocalPlayerFiles(const std::filesystem::path& folder);

}  // namespace Tessil::Modules::Social
