/*
 * Answers reads from a map in memory and rewrites the whole file from that map when a change is
 * made. The constructor loads the file once; after that its contents are not read again. A file
 * that cannot be understood goes through SetAside, which either moves it away or clears mayWrite_,
 * and Save checks that flag before it touches the disk. unsaved_ carries a failed Save over to the
 * next Set, which then writes even if the value is the same.
 */
#include "engine/Storage/Prefs.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "engine/Storage/AtomicFile.h"
#include "engine/Storage/ReadFile.h"
#include "engine/Storage/PrefsFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Equal down to the bits, so 0 and -0 (and one NaN and another) count as different values.
bool Same(const prefs_file::Value& a, const prefs_file::Value& b) {
    // The kinds must match before the next line, because std::get<float>(b) throws when b holds
    // something else.
    if (a.index() != b.index()) return false;
    // With plain ==, a change from 0 to -0 would go unsaved, and a stored NaN would be rewritten
    // at every Set because NaN never equals itself.
    if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// Moves `file` to a new name that nothing has yet, without ever replacing an existing file.
bool MoveAside(const fs::path& file, fs::path* aside, std::string* error) {
    const std::string base = file.string() + ".damaged-" + UtcTimestamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The first try uses the bare timestamp, the second adds "-2", and so on up to "-999".
        const fs::path candidate = attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
        // link() refuses an existing name, so two runs in one second cannot overwrite each other.
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            ::unlink(file.c_str());
            *aside = candidate;
            // For a moment both names pointed at the same data, so a kill between link and unlink
            // loses nothing.
            return true;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: check, then rename.
        std::error_code ec;
        // rename() replaces an existing target without complaint, hence the look beforehand; a
        // taken name moves on to the next number.
        if (fs::exists(candidate, ec)) continue;
        if (::rename(file.c_str(), candidate.c_str()) == 0) {
            *aside = candidate;
            return true;
        }
        *error = std::strerror(errno);
        return false;
    }
    *error = "no free name";
    return false;
}

}  // namespace

// Load uses both members and may log through the engine, so it runs in the body, after they are
// set.
Prefs::Prefs(Engine& engine, fs::path file) : engine_(engine), file_(std::move(file)) { Load(); }

void Prefs::Load() {
    if (file_.empty()) return;
    RemoveStaleTemporaries(file_);  // the remains of writes that were killed half-way
    std::string readError;
    const auto text = ReadWholeFile(file_, &readError, kMaxFileBytes);
    if (!text) {
        // ReadWholeFile leaves the reason empty only for a file that does not exist, which is what
        // separates a first run from a damaged file.
        if (!readError.empty()) SetAside("cannot be read: " + readError);
        return;  // absent: a first run
    }
    std::string parseError;
    std::optional<prefs_file::Values> values;
    try {
        values = prefs_file::Read(*text, &parseError);
    } catch (const std::exception& e) {  // whatever goes wrong in reading it, the game still starts
        parseError = e.what();
    }
    if (!values) {
        SetAside(parseError);
        return;
    }
    // Reached only when the whole file was understood, so a damaged file never contributes some of
    // its keys.
    values_ = std::move(*values);
}

void Prefs::SetAside(const std::string& reason) {
    fs::path aside;
    std::string error;
    if (MoveAside(file_, &aside, &error)) {
        engine_.log().Warning("Prefs: " + file_.string() + " is damaged (" + reason + "); kept as " + aside.string() +
                              ", starting from defaults");
        return;
    }
    // Nothing sets this back to true, so saving stays off for the life of this object.
    mayWrite_ = false;
    engine_.log().Warning("Prefs: " + file_.string() + " is damaged (" + reason + ") and could not be moved aside (" +
                          error + "); starting from defaults and not saving over it");
}

bool Prefs::Save() {
    if (file_.empty()) return true;
    if (!mayWrite_) {
        unsaved_ = true;
        engine_.log().Error("Prefs: not saved: the damaged " + file_.string() + " is still in the way");
        return false;
    }
    std::error_code ec;
    // The error code is ignored on purpose: if the folder is still missing, the write below fails
    // and reports why.
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    std::string error;
    if (!WriteFileAtomically(file_, prefs_file::Write(values_), &error)) {
        unsaved_ = true;
        engine_.log().Error("Prefs: cannot write " + file_.string() + ": " + error);
        return false;
    }
    unsaved_ = false;
    return true;
}

void Prefs::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // After a failed write, setting the same value again goes on to Save, which makes it a
        // retry.
        if (Same(it->second, value) && !unsaved_) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    // The map already holds the new value here, so a failed Save costs the file but not the
    // running game.
    Save();
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    // get_if gives null for another kind and nothing is converted: a key stored as the float 2.0
    // answers defaultValue here.
    const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
// The copy is spelled out because a string_view does not convert to std::string implicitly, so the
// variant would not accept it.
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void Prefs::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Save();
}

// The file is not deleted: Save writes it again with an empty "values" object.
void Prefs::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    Save();
}

}  // namespace engine
