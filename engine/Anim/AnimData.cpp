/*
 * Samples a track at a given time and finds channels and clips by name. One name table serves both
 * directions of the channel lookup, so a name that was written parses back to the same channel.
 * Sampling finds its segment by binary search and so depends on the keys' time order.
 */
#include "engine/Anim/AnimData.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

// Indexed by the AnimChannel value, so the order must match the enum's.
constexpr std::string_view kChannelNames[] = {"x", "y", "scaleX", "scaleY", "rotation", "alpha"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(p) == lower(q);
    });
}

}  // namespace

std::string_view AnimChannelName(AnimChannel channel) {
    const auto index = static_cast<size_t>(channel);
    return index < std::size(kChannelNames) ? kChannelNames[index] : std::string_view("x");
}

std::optional<AnimChannel> AnimChannelFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kChannelNames); ++i)
        if (EqualsIgnoringCase(kChannelNames[i], name)) return static_cast<AnimChannel>(i);
    return std::nullopt;
}

float AnimTrack::ValueAt(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the segment runs from the key before it.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimKey& key) { return t < key.time; });
    // The end checks above leave a key on both sides of `time`. Of several inner keys at one time
    // the last is `from`, which makes a step.
    const AnimKey& from = *std::prev(next);
    const AnimKey& to = *next;
    const float span = to.time - from.time;
    if (span <= 0) return to.value;
    const float eased = EaseValue(from.ease, (time - from.time) / span);
    // The sum below can round away from the key: in floats, 1e8 + (1 - 1e8) gives 0, not 1.
    if (eased == 1.0f) return to.value;
    return from.value + (to.value - from.value) * eased;
}

const AnimClip* AnimData::Find(std::string_view name) const {
    for (const AnimClip& clip : clips)
        if (clip.name == name) return &clip;
    return nullptr;
}

}  // namespace engine
