#pragma once
// Clip data for skeletal animation: named clips, each a set of tracks that
// key one channel of one bone over time. The ClipAnimation component plays
// them (ClipAnimation.h); this header is only the data, its sampling and
// its JSON form.
//
// A key's ease shapes the way from that key to the next; before the first
// key a track holds the first value, after the last key the last value.
// Keys are in time order (FromJson insists; code that builds clips by hand
// must keep them so).
//
// JSON form, as FromJson reads and ToJson writes it:
//
//   {
//     "clips": [
//       {
//         "name": "in",                    required, unique, not empty
//         "duration": 0.4,                 seconds >= 0; default: the last key's time
//         "loopStart": 0.2,                seconds, 0 <= loopStart < duration; default 0
//         "tracks": [
//           {
//             "bone": "Body",              a descendant's name; "" or absent: the object itself
//             "channel": "scaleX",         x, y, scaleX, scaleY, rotation, alpha (any case)
//             "keys": [                    at least one, times never decreasing
//               { "time": 0, "value": 0, "ease": "OutBack" },   ease: an Ease name, default Linear
//               { "time": 0.28, "value": 1.12 }
//             ]
//           }
//         ]
//       }
//     ]
//   }
//
// Members other than these are errors, so a misspelt one is not silently
// ignored. Errors name where they are: "line 3, column 7: ..." for broken
// JSON, a path such as "clips[0].tracks[2].keys[1].time: ..." for a value
// that does not fit.
//
// Not here: skins, attachments, draw order, blending between clips, events
// inside clips, curves other than the easing family.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Tween/Ease.h"

namespace engine {

// What a track moves. X and Y add to the bone's rest position, ScaleX and ScaleY multiply its
// rest scale, Rotation adds degrees to its rest rotation, Alpha sets its sprite's (or UI graphic's) opacity.
enum class AnimChannel { X, Y, ScaleX, ScaleY, Rotation, Alpha };

std::string_view AnimChannelName(AnimChannel channel);  // "x", "scaleX", ...
std::optional<AnimChannel> AnimChannelFromName(std::string_view name);  // any case

struct AnimKey {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;  // from this key to the next
    friend bool operator==(const AnimKey&, const AnimKey&) = default;
};

struct AnimTrack {
    std::string bone;
    AnimChannel channel = AnimChannel::X;
    std::vector<AnimKey> keys;

    float ValueAt(float time) const;  // 0 for a track without keys
    friend bool operator==(const AnimTrack&, const AnimTrack&) = default;
};

struct AnimClip {
    std::string name;
    float duration = 0;
    std::vector<AnimTrack> tracks;
    // Where a looping clip wraps back to: what lies before it plays once, as an entrance, and
    // only [loopStart, duration) repeats. 0 repeats the whole clip.
    float loopStart = 0;
    friend bool operator==(const AnimClip&, const AnimClip&) = default;
};

struct AnimData {
    std::vector<AnimClip> clips;

    const AnimClip* Find(std::string_view name) const;  // null when absent

    // Null and, when `error` is given, the reason with its place when the text is not valid clip data.
    static std::optional<AnimData> FromJson(std::string_view text, std::string* error);
    std::string ToJson() const;
    friend bool operator==(const AnimData&, const AnimData&) = default;
};

}  // namespace engine
