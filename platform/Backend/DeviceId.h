#pragma once
// The device's secret id for the back-end's device sign-in: 128 random bits
// in hex, made on the first run and kept in a file of its own in the game's
// data folder, readable by the player alone (0600). Whoever knows it signs in
// as this device's player, so it is never the hardware's id, never logged
// and never written anywhere else.
#include <filesystem>
#include <string>

namespace platform {

inline constexpr const char* kDeviceIdFileName = "device-id";

// True for 32 lower-case hex digits, the form this file keeps.
bool IsDeviceId(const std::string& text);

// The id kept in dataDir, made and stored when there is none (or the file is damaged: a device
// id that cannot be read back is no id). When it cannot be stored, the id made is returned all
// the same, for this run only, and error says why.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir, std::string* error = nullptr);

}  // namespace platform
