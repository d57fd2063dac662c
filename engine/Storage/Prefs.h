#pragma once
// Stored preferences: ints, floats and strings under text keys, kept in one
// JSON file. Changes are gathered and written once a frame, off the main
// thread: a count-up that sets a value every frame costs one write a frame,
// and no frame waits for the disk.
//
//   auto& prefs = engine.AddService<Prefs>(dataFolder / "prefs.json");
//   prefs.SetInt("GameLaunches", prefs.GetInt("GameLaunches") + 1);
//
// A key holds one kind at a time: setting it as another kind replaces it,
// and reading it as another kind answers the default. HasKey is true
// whatever the kind.
//
// Safety:
// - The changes of a frame are written together at the end of that frame,
//   on a writer thread of the service, atomically (AtomicFile.h): a crash or
//   kill at any moment leaves the old or the new file, and loses at most the
//   last frame's changes. If the writer is still busy, the next frame's
//   values replace the ones waiting, so the file never lags more than one
//   write behind. Setting a value it already holds writes nothing (unless
//   the last write failed).
// - Losing the focus (a phone going to the background, where the system may
//   end the game without a word) and the service's end (quitting) write on
//   the calling thread, at once; Save does too.
// - A file that exists but cannot be read or understood is damaged: it is
//   moved aside to "<name>.damaged-<UTC time>" (never over an older one),
//   one warning names both, and the preferences start from the defaults.
//   That covers every way of failing to read it: something other than a
//   regular file (a FIFO never blocks the start), a file over kMaxFileBytes,
//   text that is not JSON or nests too deep, a number out of range. If
//   it cannot be moved, nothing is written over it this run (each Set then
//   logs an error).
// - A write that fails logs one error line (on the main thread, in the
//   frame after the writer's attempt); the values stay in memory and the
//   next change tries again.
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
#include <memory>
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
    ~Prefs() override;  // writes what is still pending, on this thread
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file now, on this thread, after any write in progress. False (with an error
    // line) when it could not be written.
    bool Save();
    // Blocks until what was handed to the writer is written (or failed), and reports failures.
    // For tests, which read the file behind the service's back.
    void WaitForWrites();
    const std::filesystem::path& file() const { return file_; }

    void EarlyUpdate() override;  // reports the writer's failures
    void EndOfFrame() override;   // hands the frame's changes to the writer

private:
    using Value = std::variant<int, float, std::string>;
    struct Writer;

    void Load();
    void Set(std::string_view key, Value value);
    void Changed();
    void SetAside(const std::string& reason);
    bool ReportWrites();

    Engine& engine_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool mayWrite_ = true;  // false while a damaged file could not be moved out of the way
    bool unsaved_ = false;  // the last write failed: the file lags behind the values
    bool dirty_ = false;    // changed since the last hand-off or save
    std::unique_ptr<Writer> writer_;  // made at the first hand-off
    SubscriptionId focusSubscription_{};
};

}  // namespace engine
