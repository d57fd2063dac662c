#pragma once
// Stored preferences: ints, floats and strings under text keys, kept in one
// JSON file and written to it at every change.
//
//   auto& prefs = engine.AddService<Prefs>(dataFolder / "prefs.json");
//   prefs.SetInt("GameLaunches", prefs.GetInt("GameLaunches") + 1);
//
// A key holds one kind at a time: setting it as another kind replaces it,
// and reading it as another kind answers the default. HasKey is true
// whatever the kind.
//
// Safety:
// - Every Set or Delete that changes something rewrites the file atomically
//   (AtomicFile.h): a crash or kill at any moment leaves the old or the new
//   file. Setting a value it already holds writes nothing (unless the last
//   write failed).
// - A file that exists but cannot be read or understood is damaged: it is
//   moved aside to "<name>.damaged-<UTC time>" (never over an older one),
//   one warning names both, and the preferences start from the defaults.
//   That covers every way of failing to read it: something other than a
//   regular file (a FIFO never blocks the start), a file over kMaxFileBytes,
//   text that is not JSON or nests too deep, a number out of range. If
//   it cannot be moved, nothing is written over it this run (each Set then
//   logs an error).
// - A write that fails logs one error line; the values stay in memory and
//   the next change tries again.
// - An empty path keeps the preferences in memory only.
//
// The file: { "version": 1, "values": { "key": { "int": 3 }, "volume": { "float": 0.5 },
// "name": { "string": "Ann" } } } with keys sorted. Floats read back bit for bit; NaN and the
// infinities are stored as the strings "nan", "inf" and "-inf".
//
// Not here: bools and enums (the game stores those as ints and strings),
// several processes writing one file, encryption, change notifications.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Core/Engine.h"

namespace engine {

class Prefs final : public Service {
public:
    // A real preferences file is a few kilobytes; anything past this is not one.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    Prefs(Engine& engine, std::filesystem::path file);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now. False (with an error line) when it could not be written.
    bool Save();
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void Set(std::string_view key, Value value);
    void SetAside(const std::string& reason);

    Engine& engine_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool mayWrite_ = true;  // false while a damaged file could not be moved out of the way
    bool unsaved_ = false;  // the last write failed: the file lags behind the values
};

}  // namespace engine
