/*
 * Builds the keyframe tables that move the bacterium, its sleeve and its sleep letters. Track
 * wraps the keys of one channel of one bone, Clip gathers tracks under a name and a length, and
 * each public function returns a freshly built set that callers can only read. Keys are written as
 * time, value and an optional ease, with times rising within a track. Bone and clip names are
 * plain strings, so a renamed one must be changed wherever it is looked up too.
 */
#include "Art/BacteriumClips.h"

#include <string>
#include <vector>

namespace Tessil::Art {

namespace {

using engine::AnimChannel;
using engine::AnimClip;
using engine::AnimKey;
using engine::AnimTrack;
using engine::Ease;

AnimTrack Track(std::string bone, AnimChannel channel, std::vector<AnimKey> keys) {
    AnimTrack t;
    t.bone = std::move(bone);
    t.channel = channel;
    t.keys = std::move(keys);
    return t;
}

// Both eyes and both lids move alike.
void Eyes(std::vector<AnimTrack>& tracks, AnimChannel channel, const std::vector<AnimKey>& keys) {
    // Each side gets its own copy of the keys, so the two tracks stay equal but independent.
    tracks.push_back(Track("EyeL", channel, keys));
    tracks.push_back(Track("EyeR", channel, keys));
}
// The lid is a separate picture laid over the eye: alpha 0 leaves the eye open, 1 shuts it.
void Lids(std::vector<AnimTrack>& tracks, const std::vector<AnimKey>& alpha) {
    tracks.push_back(Track("LidL", AnimChannel::Alpha, alpha));
    tracks.push_back(Track("LidR", AnimChannel::Alpha, alpha));
}

// The duration is given apart from the keys and may run past the last one: idle1 ends its blink at
// 1.18 but lasts 1.6. No key here lies beyond its clip's duration.
AnimClip Clip(std::string name, float duration, std::vector<AnimTrack> tracks) {
    AnimClip c;
    c.name = std::move(name);
    c.duration = duration;
    c.tracks = std::move(tracks);
    return c;
}

// These vectors are filled during static initialisation, so BacteriumBodyClips must not be called
// from another file's static initialiser, where they could still be empty.
const std::vector<AnimKey> kOpen{{0, 0}};
const std::vector<AnimKey> kClosed{{0, 1}};

}  // namespace

std::shared_ptr<const engine::AnimData> BacteriumBodyClips() {
    auto data = std::make_shared<engine::AnimData>();
    auto& clips = data->clips;
    {  // in: pops up from nothing with a little overshoot
        std::vector<AnimTrack> t;
        const std::vector<AnimKey> scale{{0, 0, Ease::OutBack}, {0.28f, 1.12f, Ease::InOutSine}, {0.4f, 1}};
        t.push_back(Track("Body", AnimChannel::ScaleX, scale));
        t.push_back(Track("Body", AnimChannel::ScaleY, scale));
        // "out" ends with Body at alpha 0, so the clip that brings a body in states full opacity
        // itself. The clips for waking, sleeping and idling have no Body alpha track.
        t.push_back(Track("Body", AnimChannel::Alpha, {{0, 1}}));
        // Each body clip sets the lids, even when they don't move, so none relies on how the clip
        // before it left them.
        Lids(t, kOpen);
        clips.push_back(Clip("in", 0.4f, std::move(t)));
    }
    {  // out: swells, then shrinks away and fades
        std::vector<AnimTrack> t;
        const std::vector<AnimKey> scale{{0, 1, Ease::OutQuad}, {0.1f, 1.2f, Ease::InBack}, {0.3f, 0}};
        t.push_back(Track("Body", AnimChannel::ScaleX, scale));
        t.push_back(Track("Body", AnimChannel::ScaleY, scale));
        // Stays opaque through the swell and half of the shrinking, then fades over the last 0.1.
        t.push_back(Track("Body", AnimChannel::Alpha, {{0, 1}, {0.2f, 1}, {0.3f, 0}}));
        Lids(t, {{0, 0}, {0.08f, 1}});
        clips.push_back(Clip("out", 0.3f, std::move(t)));
    }
    {  // awake: opens its eyes and stretches
        std::vector<AnimTrack> t;
        // Height and width move in opposite directions to keep the blob's area about even: 0.92 *
        // 1.06 = 0.98 at the start, 1.1 * 0.94 = 1.03 at the peak.
        t.push_back(Track("Body", AnimChannel::ScaleY, {{0, 0.92f, Ease::OutBack}, {0.25f, 1.1f, Ease::InOutSine}, {0.4f, 1}}));
        t.push_back(Track("Body", AnimChannel::ScaleX, {{0, 1.06f, Ease::OutBack}, {0.25f, 0.94f, Ease::InOutSine}, {0.4f, 1}}));
        // Starts from shut lids, the state "sleep" holds, so waking shows no jump.
        Lids(t, {{0, 1, Ease::OutQuad}, {0.2f, 0}});
        clips.push_back(Clip("awake", 0.4f, std::move(t)));
    }
    {  // sleep: eyes shut, slow breathing
        std::vector<AnimTrack> t;
        // The first and last keys are equal in both scale tracks, so the breath can repeat without
        // a step.
        t.push_back(Track("Body", AnimChannel::ScaleY, {{0, 1, Ease::InOutSine}, {1.0f, 0.93f, Ease::InOutSine}, {2.0f, 1}}));
        t.push_back(Track("Body", AnimChannel::ScaleX, {{0, 1, Ease::InOutSine}, {1.0f, 1.04f, Ease::InOutSine}, {2.0f, 1}}));
        Lids(t, kClosed);
        clips.push_back(Clip("sleep", 2.0f, std::move(t)));
    }
    {  // idle1: blinks
        std::vector<AnimTrack> t;
        // Two equal keys make a hold: open until 1.0, shut by 1.08, open again at 1.18.
        Lids(t, {{0, 0}, {1.0f, 0, Ease::InQuad}, {1.08f, 1, Ease::OutQuad}, {1.18f, 0}});
        clips.push_back(Clip("idle1", 1.6f, std::move(t)));
    }
    {  // idle2: looks left and right
        std::vector<AnimTrack> t;
        // The equal pairs hold the gaze for 0.5 on each side; the eyes are centred again at 1.9,
        // before the clip ends.
        Eyes(t, AnimChannel::X, {{0, 0, Ease::InOutSine}, {0.3f, -0.035f}, {0.8f, -0.035f, Ease::InOutSine},
                                 {1.1f, 0.035f}, {1.6f, 0.035f, Ease::InOutSine}, {1.9f, 0}});
        Lids(t, kOpen);
        clips.push_back(Clip("idle2", 2.0f, std::move(t)));
    }
    {  // idle3: a little hop
        std::vector<AnimTrack> t;
        t.push_back(Track("Body", AnimChannel::Y, {{0, 0}, {0.15f, 0, Ease::OutQuad}, {0.4f, 0.08f, Ease::InQuad}, {0.65f, 0}}));
        // Timed to the Y track above: crouched at 0.15 as the hop starts, stretched at its top at
        // 0.4, squashed at 0.65 on landing. Change the key times of both together.
        t.push_back(Track("Body", AnimChannel::ScaleY, {{0, 1}, {0.15f, 0.86f, Ease::OutBack}, {0.4f, 1.06f}, {0.65f, 0.9f, Ease::OutBack}, {0.9f, 1}}));
        Lids(t, kOpen);
        clips.push_back(Clip("idle3", 1.4f, std::move(t)));
    }
    {  // idle4: squishes wide
        std::vector<AnimTrack> t;
        t.push_back(Track("Body", AnimChannel::ScaleX, {{0, 1, Ease::InOutSine}, {0.4f, 1.12f, Ease::InOutSine}, {0.9f, 1}}));
        t.push_back(Track("Body", AnimChannel::ScaleY, {{0, 1, Ease::InOutSine}, {0.4f, 0.88f, Ease::InOutSine}, {0.9f, 1}}));
        // The lids close only partly, to 0.6, just after the squish is widest at 0.4.
        Lids(t, {{0, 0}, {0.3f, 0, Ease::InOutSine}, {0.45f, 0.6f, Ease::InOutSine}, {0.7f, 0}});
        clips.push_back(Clip("idle4", 1.5f, std::move(t)));
    }
    {  // idle5: wobbles
        std::vector<AnimTrack> t;
        t.push_back(Track("Body", AnimChannel::Rotation, {{0, 0, Ease::InOutSine}, {0.25f, 8, Ease::InOutSine},
                                                          {0.6f, -8, Ease::InOutSine}, {0.9f, 4, Ease::InOutSine}, {1.1f, 0}}));
        Lids(t, kOpen);
        clips.push_back(Clip("idle5", 1.5f, std::move(t)));
    }
    return data;
}

std::shared_ptr<const engine::AnimData> SleeveClips() {
    auto data = std::make_shared<engine::AnimData>();
    std::vector<AnimTrack> t;
    // The sleeve's sprite has its pivot at its root, so scaling X shoots it out by 0.14 and draws
    // it back by 0.3.
    t.push_back(Track("", AnimChannel::ScaleX, {{0, 0.1f, Ease::OutQuad}, {0.14f, 1, Ease::InQuad}, {0.3f, 0.1f}}));
    t.push_back(Track("", AnimChannel::ScaleY, {{0, 0.6f, Ease::OutQuad}, {0.14f, 1, Ease::InQuad}, {0.3f, 0.4f}}));
    t.push_back(Track("", AnimChannel::Alpha, {{0, 0.9f}, {0.2f, 0.9f}, {0.3f, 0}}));
    data->clips.push_back(Clip("move", 0.3f, std::move(t)));
    return data;
}

std::shared_ptr<const engine::AnimData> SleepFxClips() {
    auto data = std::make_shared<engine::AnimData>();
    std::vector<AnimTrack> t;
    // Two small z's drifting up and fading, out of step with each other.
    t.push_back(Track("Z1", AnimChannel::Y, {{0, 0, Ease::OutSine}, {1.6f, 0.28f}}));
    t.push_back(Track("Z1", AnimChannel::X, {{0, 0, Ease::InOutSine}, {0.8f, 0.05f, Ease::InOutSine}, {1.6f, 0}}));
    // Invisible at both ends, which hides Z1's drop from 0.28 back to 0 when the clip repeats.
    t.push_back(Track("Z1", AnimChannel::Alpha, {{0, 0}, {0.3f, 1}, {1.2f, 1}, {1.6f, 0}}));
    // Z2 runs half a cycle ahead: it starts midway at 0.14, reaches the top at 0.8, drops to 0
    // within 0.01 and is back at 0.14 at the end.
    t.push_back(Track("Z2", AnimChannel::Y, {{0, 0.14f, Ease::OutSine}, {0.8f, 0.28f}, {0.81f, 0, Ease::OutSine}, {1.6f, 0.14f}}));
    // Zero from 0.7 to 0.9, so the drop at 0.8 is never seen.
    t.push_back(Track("Z2", AnimChannel::Alpha, {{0, 1}, {0.7f, 0}, {0.9f, 0}, {1.2f, 1}, {1.6f, 1}}));
    data->clips.push_back(Clip("float", 1.6f, std::move(t)));
    return data;
}

}  // namespace Tessil::Art
