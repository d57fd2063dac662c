// The JSON form of clip data (schema in AnimData.h): a strict reader that
// says where a problem is, and the writer that produces what it reads.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Anim/AnimData.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A value that does not fit the schema: its path and what is wrong.
struct SchemaError {
    std::string message;
};

// Unwinds out of however many nested readers are active to FromJson, which turns the message into
// its error text. The readers therefore need no error returns, and a half-built clip is simply
// dropped.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw SchemaError{path + ": " + what}; }

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }
std::string Member(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// Each reader calls this first, because it also establishes that the value is an object, which the
// member lookups after it rely on. The path is empty only for the top level, where "(top)" stands
// in for it.
void OnlyMembers(const Json& object, const std::string& path, std::initializer_list<std::string_view> allowed) {
    if (!object.is_object()) Fail(path.empty() ? "(top)" : path, "expected an object");
    for (const auto& [name, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            Fail(Member(path, name), "unknown member");
    }
}

// The reference points into the parsed document, which FromJson keeps alive until ReadData has
// returned.
const Json& Required(const Json& object, const std::string& path, std::string_view name) {
    const auto it = object.find(name);
    if (it == object.end()) Fail(Member(path, name), "missing");
    return *it;
}

float Number(const Json& value, const std::string& path) {
    if (!value.is_number()) Fail(path, "expected a number");
    const double d = value.get<double>();
    // The largest float is about 3.4e38, and converting a double beyond a float's range is
    // undefined, so the limit is tested before the cast.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) Fail(path, "number out of range");
    return static_cast<float>(d);
}

std::string Text(const Json& value, const std::string& path) {
    if (!value.is_string()) Fail(path, "expected a string");
    return value.get<std::string>();
}

const Json& Array(const Json& value, const std::string& path) {
    if (!value.is_array()) Fail(path, "expected an array");
    return value;
}

AnimKey ReadKey(const Json& json, const std::string& path) {
    OnlyMembers(json, path, {"time", "value", "ease"});
    AnimKey key;
    key.time = Number(Required(json, path, "time"), Member(path, "time"));
    if (key.time < 0) Fail(Member(path, "time"), "must not be negative");
    key.value = Number(Required(json, path, "value"), Member(path, "value"));
    if (const auto it = json.find("ease"); it != json.end()) {
        const std::string name = Text(*it, Member(path, "ease"));
        const auto ease = EaseFromName(name);
        if (!ease) Fail(Member(path, "ease"), "unknown ease \"" + name + "\"");
        key.ease = *ease;
    }
    return key;
}

AnimTrack ReadTrack(const Json& json, const std::string& path) {
    OnlyMembers(json, path, {"bone", "channel", "keys"});
    AnimTrack track;
    if (const auto it = json.find("bone"); it != json.end()) track.bone = Text(*it, Member(path, "bone"));
    const std::string channelPath = Member(path, "channel");
    const std::string channel = Text(Required(json, path, "channel"), channelPath);
    const auto parsed = AnimChannelFromName(channel);
    if (!parsed) Fail(channelPath, "unknown channel \"" + channel + "\" (x, y, scaleX, scaleY, rotation, alpha)");
    track.channel = *parsed;
    const std::string keysPath = Member(path, "keys");
    const Json& keys = Array(Required(json, path, "keys"), keysPath);
    // ReadClip takes keys.back() of every track it reads, which needs at least one key here.
    if (keys.empty()) Fail(keysPath, "needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string keyPath = Index(keysPath, i);
        AnimKey key = ReadKey(keys[i], keyPath);
        // Equal times pass, so keys at 0.2 and 0.2 are a valid step, while 0.2 followed by 0.1
        // fails. ValueAt's binary search depends on this order.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            Fail(Member(keyPath, "time"), "earlier than the key before it");
        track.keys.push_back(key);
    }
    return track;
}

AnimClip ReadClip(const Json& json, const std::string& path) {
    OnlyMembers(json, path, {"name", "duration", "loopStart", "tracks"});
    AnimClip clip;
    clip.name = Text(Required(json, path, "name"), Member(path, "name"));
    if (clip.name.empty()) Fail(Member(path, "name"), "must not be empty");
    const std::string tracksPath = Member(path, "tracks");
    const Json& tracks = Array(Required(json, path, "tracks"), tracksPath);
    float lastKey = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        clip.tracks.push_back(ReadTrack(tracks[i], Index(tracksPath, i)));
        lastKey = std::max(lastKey, clip.tracks.back().keys.back().time);
    }
    // The latest key over all tracks is the default: tracks ending at 0.28 and 0.4 give 0.4, and a
    // clip without tracks gives 0. A "duration" member replaces it, whether shorter or longer.
    clip.duration = lastKey;
    if (const auto it = json.find("duration"); it != json.end()) {
        clip.duration = Number(*it, Member(path, "duration"));
        if (clip.duration < 0) Fail(Member(path, "duration"), "must not be negative");
    }
    if (const auto it = json.find("loopStart"); it != json.end()) {
        clip.loopStart = Number(*it, Member(path, "loopStart"));
        // This must come after the duration is settled, default or given. Zero is exempt from the
        // upper bound so that a clip of zero duration may still state it; with a duration of 0.4,
        // a loopStart of 0.4 fails.
        if (clip.loopStart < 0 || (clip.loopStart > 0 && clip.loopStart >= clip.duration))
            Fail(Member(path, "loopStart"), "must be at least 0 and less than the duration");
    }
    return clip;
}

AnimData ReadData(const Json& json) {
    OnlyMembers(json, "", {"clips"});
    AnimData data;
    const Json& clips = Array(Required(json, "", "clips"), "clips");
    std::set<std::string> names;
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string path = Index("clips", i);
        AnimClip clip = ReadClip(clips[i], path);
        // Find returns the first match, so a second clip of the same name could never be reached.
        // The comparison is exact: "In" and "in" are two clips. The set holds its own copy of the
        // name, so moving the clip afterwards is fine.
        if (!names.insert(clip.name).second) Fail(Member(path, "name"), "another clip is named \"" + clip.name + "\"");
        data.clips.push_back(std::move(clip));
    }
    return data;
}

// "line L, column C: reason" for text that is not JSON at all.
std::string SyntaxError(std::string_view text, const nlohmann::json::parse_error& e) {
    const size_t offset = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // The library's message repeats the place; keep only its reason.
    std::string reason = e.what();
    if (const size_t colon = reason.find(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

// The double nearest to the shortest decimal that reads back as `value`, so files say 0.28, not
// 0.2800000011920929.
double Shortest(float value) {
    char buffer[32];
    // The argument has to be the float itself: to_chars then writes the fewest digits that
    // identify that float, "0.28", and reading them as a double gives the value the JSON writer
    // prints as 0.28. Widened to double first, it would keep all the extra digits.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = value;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

}  // namespace

// The library's parse_error derives from its general exception, so its handler has to come first
// or broken JSON would lose its line and column. On success `error` is left as it was.
std::optional<AnimData> AnimData::FromJson(std::string_view text, std::string* error) {
    try {
        const Json json = Json::parse(text.begin(), text.end());
        return ReadData(json);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = SyntaxError(text, e);
    } catch (const SchemaError& e) {
        if (error) *error = e.message;
    } catch (const nlohmann::json::exception& e) {
        // A well-formed number too large for a double, such as 1e999, ends up here, as the library
        // reports it as out of range and not as a parse error.
        if (error) *error = e.what();
    }
    return std::nullopt;
}

// Members equal to the reader's defaults are left out: a Linear ease, an empty bone, a zero
// loopStart. The duration is always written, because its default is the last key's time and the
// clip may differ from that.
std::string AnimData::ToJson() const {
    Json clipsJson = Json::array();
    for (const AnimClip& clip : clips) {
        Json tracksJson = Json::array();
        for (const AnimTrack& track : clip.tracks) {
            Json keysJson = Json::array();
            for (const AnimKey& key : track.keys) {
                // The library turns a braced list into an object when each entry is a pair that
                // begins with a string; otherwise it becomes an array.
                Json k = {{"time", Shortest(key.time)}, {"value", Shortest(key.value)}};
                if (key.ease != Ease::Linear) k["ease"] = std::string(EaseName(key.ease));
                keysJson.push_back(std::move(k));
            }
            Json t = {{"channel", std::string(AnimChannelName(track.channel))}, {"keys", std::move(keysJson)}};
            if (!track.bone.empty()) t["bone"] = track.bone;
            tracksJson.push_back(std::move(t));
        }
        Json c = {{"name", clip.name}, {"duration", Shortest(clip.duration)}, {"tracks", std::move(tracksJson)}};
        if (clip.loopStart > 0) c["loopStart"] = Shortest(clip.loopStart);
        clipsJson.push_back(std::move(c));
    }
    // Object members come out in alphabetical order whatever the order of insertion, so the output
    // is stable. dump throws on a string that is not valid UTF-8, and nothing here catches it.
    return Json{{"clips", std::move(clipsJson)}}.dump(2) + "\n";
}

}  // namespace engine
