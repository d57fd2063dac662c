/*
 * Builds the keyframe clips for the emotes, the winner's banner and the home title as plain data;
 * nothing is played here. Each builder fills a fresh AnimData with clips, a clip being a list of
 * tracks that pair one bone and one channel with timed keys, and returns it as a shared pointer to
 * const. Emote clips pass through EmoteClip, which wraps a gesture in a common entrance and exit.
 * Home title clips are written for the letters first and then copied to the rims. Key times are
 * seconds written by hand in non-decreasing order, and nothing here sorts or checks them.
 */
#include "Art/UiClips.h"

#include <string>
#include <tuple>
#include <vector>

namespace Tessil::Art {

namespace {

using engine::AnimChannel;
using engine::AnimClip;
using engine::AnimKey;
using engine::AnimTrack;
using engine::Ease;
using Keys = std::vector<AnimKey>;

AnimTrack Track(std::string bone, AnimChannel channel, Keys keys) {
    AnimTrack t;
    t.bone = std::move(bone);
    t.channel = channel;
    t.keys = std::move(keys);
    return t;
}

// Shared by every emote: the shape of its appearance and its exit.
constexpr float kPopEnd = 0.3f, kEmoteLength = 1.7f, kFadeStart = 1.4f;

// Scale keys: pop in, `gesture` (times between kPopEnd and kFadeStart), shrink away.
Keys EmoteScale(const Keys& gesture) {
    Keys keys{{0, 0, Ease::OutBack}, {0.2f, 1.18f, Ease::InOutSine}, {kPopEnd, 1}};
    // The gesture's keys go in as they are, so their times must rise and stay between 0.3 and 1.4
    // s, or the joined list is out of order. An empty gesture leaves the scale at 1 between those
    // two times.
    keys.insert(keys.end(), gesture.begin(), gesture.end());
    keys.push_back({kFadeStart, 1, Ease::InBack});
    // The scale can stop at 0.4 because the alpha track reaches 0 at the same moment, 1.7 s.
    keys.push_back({kEmoteLength, 0.4f});
    return keys;
}

// scaleX and scaleY carry just the middle of the scale tracks and get their pop and shrink from
// EmoteScale. The tracks in gesture are added unchanged, so they have to begin and end at rest by
// themselves. A scale gesture belongs in the first two arguments, since a scale track inside
// gesture would be a second one for the same channel.
AnimClip EmoteClip(std::string name, const Keys& scaleX, const Keys& scaleY, std::vector<AnimTrack> gesture) {
    AnimClip clip;
    clip.name = std::move(name);
    clip.duration = kEmoteLength;
    clip.tracks.push_back(Track("", AnimChannel::ScaleX, EmoteScale(scaleX)));
    clip.tracks.push_back(Track("", AnimChannel::ScaleY, EmoteScale(scaleY)));
    // Opaque after 0.08 s, well inside the pop, then fading from 1.5 to 1.7 s, a tenth of a second
    // after the shrink has begun.
    clip.tracks.push_back(Track("", AnimChannel::Alpha, {{0, 0}, {0.08f, 1}, {kFadeStart + 0.1f, 1, Ease::InQuad}, {kEmoteLength, 0}}));
    for (auto& t : gesture) clip.tracks.push_back(std::move(t));
    return clip;
}

// A value that swings between +a and -a `count` times from `start`, `period` seconds a swing, back to 0.
Keys Swing(float start, float period, float a, int count) {
    // Swing(0.3, 0.22, 12, 4) gives 0 at 0.3, then 12 at 0.41, -12 at 0.63, 12 at 0.85, -12 at
    // 1.07 and 0 at 1.18. A period is the time from one peak to the opposite one, and a negative
    // amplitude starts the swing on the other side.
    Keys keys{{start, 0, Ease::InOutSine}};
    float t = start + period / 2;
    for (int i = 0; i < count; ++i, t += period) keys.push_back({t, i % 2 == 0 ? a : -a, Ease::InOutSine});
    // The loop leaves t one period past the last peak, so stepping back half a period ends the
    // swing at start + count * period.
    keys.push_back({t - period / 2, 0});
    return keys;
}

}  // namespace

// The clips are added in the order of kEmoteClipNames, so an index into one fits the other. Keep
// both in step when adding or moving an emote.
std::shared_ptr<const engine::AnimData> EmoteClips() {
    auto data = std::make_shared<engine::AnimData>();
    auto& clips = data->clips;
    const Keys none;
    // Hello: waves side to side.
    clips.push_back(EmoteClip("Hello", none, none, {Track("", AnimChannel::Rotation, Swing(kPopEnd, 0.22f, 12, 4))}));
    // Laugh: bounces with quick squashes.
    const Keys laughY{{0.4f, 0.9f, Ease::OutQuad}, {0.5f, 1.06f, Ease::InQuad}, {0.6f, 0.9f, Ease::OutQuad}, {0.7f, 1.06f, Ease::InQuad},
                      {0.8f, 0.9f, Ease::OutQuad}, {0.9f, 1.06f, Ease::InQuad}, {1.0f, 1}};
    // The hop peaks at 0.5, 0.7 and 0.9 s, when laughY is stretched to 1.06, and touches down at
    // 0.6 and 0.8 s, when it is squashed to 0.9. Retiming one list means retiming the other.
    clips.push_back(EmoteClip("Laugh", none, laughY, {Track("", AnimChannel::Y, {{kPopEnd, 0}, {0.5f, 8, Ease::InQuad}, {0.6f, 0},
                                                                                  {0.7f, 8, Ease::InQuad}, {0.8f, 0}, {0.9f, 8, Ease::InQuad}, {1.0f, 0}})}));
    // Cry: slumps and sobs.
    const Keys cryY{{0.45f, 0.88f, Ease::InOutSine}, {0.65f, 0.94f, Ease::InOutSine}, {0.85f, 0.88f, Ease::InOutSine},
                    {1.05f, 0.94f, Ease::InOutSine}, {1.25f, 1}};
    const Keys cryX{{0.45f, 1.06f, Ease::InOutSine}, {1.25f, 1}};
    // The face stays 6 units low through the sobs and is back at 0 by 1.4 s, when the common
    // shrink starts.
    clips.push_back(EmoteClip("Cry", cryX, cryY, {Track("", AnimChannel::Y, {{kPopEnd, 0, Ease::InOutSine}, {0.45f, -6}, {1.25f, -6, Ease::InOutSine}, {1.4f, 0}})}));
    // Angry: puffs up and shakes.
    const Keys puff{{0.45f, 1.12f, Ease::OutBack}, {1.2f, 1.12f, Ease::InOutSine}, {1.35f, 1}};
    // Twelve swings of 0.07 s from 0.4 s end at 1.24 s, before the puff has settled at 1.35 s.
    clips.push_back(EmoteClip("Angry", puff, puff, {Track("", AnimChannel::X, Swing(0.4f, 0.07f, 7, 12))}));
    // Think: tilts its head and hovers.
    clips.push_back(EmoteClip("Think", none, none,
                              {Track("", AnimChannel::Rotation, {{kPopEnd, 0, Ease::InOutSine}, {0.55f, 12}, {1.2f, 12, Ease::InOutSine}, {1.4f, 0}}),
                               Track("", AnimChannel::Y, {{kPopEnd, 0, Ease::InOutSine}, {0.8f, 6, Ease::InOutSine}, {1.3f, 0}})}));
    // ThumbsUp: a proud punch.
    const Keys punch{{0.45f, 1, Ease::OutQuad}, {0.55f, 1.25f, Ease::OutElastic}, {1.1f, 1}};
    clips.push_back(EmoteClip("ThumbsUp", punch, punch, {Track("", AnimChannel::Rotation, {{0.45f, 0, Ease::OutQuad}, {0.55f, -10, Ease::OutElastic}, {1.1f, 0}})}));
    // GoodLuck: a hopeful sway.
    clips.push_back(EmoteClip("GoodLuck", none, none, {Track("", AnimChannel::Rotation, Swing(kPopEnd, 0.4f, 8, 2)),
                                                       Track("", AnimChannel::Y, {{kPopEnd, 0, Ease::OutQuad}, {0.6f, 10, Ease::InQuad}, {0.9f, 0}})}));
    // Thanks: two little bows.
    const Keys bow{{0.4f, 1, Ease::InOutSine}, {0.55f, 0.86f, Ease::InOutSine}, {0.7f, 1, Ease::InOutSine}, {0.85f, 0.86f, Ease::InOutSine}, {1.0f, 1}};
    // The tilt peaks at 0.55 and 0.85 s, together with the two dips of bow.
    clips.push_back(EmoteClip("Thanks", none, bow, {Track("", AnimChannel::Rotation, {{0.4f, 0, Ease::InOutSine}, {0.55f, 6, Ease::InOutSine}, {0.7f, 0, Ease::InOutSine},
                                                                                      {0.85f, 6, Ease::InOutSine}, {1.0f, 0}})}));
    // Wow: jumps back in surprise and stretches tall.
    const Keys wowX{{0.35f, 0.9f, Ease::OutBack}, {0.9f, 1, Ease::InOutSine}};
    const Keys wowY{{0.35f, 1.22f, Ease::OutBack}, {0.9f, 1, Ease::InOutSine}};
    clips.push_back(EmoteClip("Wow", wowX, wowY, {Track("", AnimChannel::Y, {{kPopEnd, 0, Ease::OutQuad}, {0.42f, 14, Ease::OutBounce}, {0.9f, 0}})}));
    // Oops: a wobbly stumble.
    clips.push_back(EmoteClip("Oops", none, none, {Track("", AnimChannel::Rotation, Swing(kPopEnd, 0.16f, 9, 5)),
                                                   Track("", AnimChannel::Y, {{kPopEnd, 0, Ease::InQuad}, {0.5f, -8, Ease::OutBounce}, {0.9f, 0}})}));
    return data;
}

std::shared_ptr<const engine::AnimData> WinnerTitleClips() {
    auto data = std::make_shared<engine::AnimData>();
    // side mirrors the entrance: blue starts at X -160 with rotation 8, red at X 160 with rotation
    // -8.
    for (const auto& [name, side] : {std::pair{"win-blue", -1.0f}, {"win-red", 1.0f}}) {
        AnimClip clip;
        clip.name = name;
        // The scale tracks have the value 1 both at 1.1 s and at 1.6 s, so the jump from the
        // clip's end back to loopStart shows no step. The other tracks reach their last key by 0.6
        // s, outside the loop.
        clip.duration = 1.6f;
        clip.loopStart = 1.1f;  // played looping, the entrance runs once and the breath repeats
        auto& t = clip.tracks;
        // The banner unrolls from the winner's side of the screen.
        t.push_back(Track("Ribbon", AnimChannel::ScaleX, {{0, 0.05f, Ease::OutBack}, {0.45f, 1}, {1.1f, 1, Ease::InOutSine}, {1.35f, 1.03f, Ease::InOutSine}, {1.6f, 1}}));
        t.push_back(Track("Ribbon", AnimChannel::ScaleY, {{0, 0.3f, Ease::OutBack}, {0.35f, 1}, {1.1f, 1, Ease::InOutSine}, {1.35f, 1.06f, Ease::InOutSine}, {1.6f, 1}}));
        t.push_back(Track("Ribbon", AnimChannel::X, {{0, side * 160, Ease::OutQuint}, {0.45f, 0}}));
        t.push_back(Track("Ribbon", AnimChannel::Rotation, {{0, side * -8, Ease::OutBack}, {0.6f, 0}}));
        t.push_back(Track("Ribbon", AnimChannel::Alpha, {{0, 0}, {0.12f, 1}}));
        // The text lands a moment later with a bounce.
        t.push_back(Track("Title", AnimChannel::ScaleX, {{0, 0}, {0.25f, 0, Ease::OutBack}, {0.55f, 1.15f, Ease::InOutSine}, {0.7f, 1}, {1.1f, 1, Ease::InOutSine}, {1.35f, 1.06f, Ease::InOutSine}, {1.6f, 1}}));
        // Same keys as the title's ScaleX, so the text grows evenly; change both together.
        t.push_back(Track("Title", AnimChannel::ScaleY, {{0, 0}, {0.25f, 0, Ease::OutBack}, {0.55f, 1.15f, Ease::InOutSine}, {0.7f, 1}, {1.1f, 1, Ease::InOutSine}, {1.35f, 1.06f, Ease::InOutSine}, {1.6f, 1}}));
        t.push_back(Track("Title", AnimChannel::Alpha, {{0, 0}, {0.25f, 0}, {0.35f, 1}}));
        data->clips.push_back(std::move(clip));
    }
    return data;
}

namespace {
// Every letter's rim ("R<i>") moves exactly as its letter ("L<i>").
void MoveRimsWithLetters(AnimClip& clip) {
    // The count is taken before the loop because the loop appends to the same vector; testing the
    // live size would never end. Call this once per clip, after its letter tracks are complete:
    // tracks added later get no rim, and a second call would add the rim tracks again.
    const size_t letterTracks = clip.tracks.size();
    for (size_t i = 0; i < letterTracks; ++i) {
        // A copy, not a reference, since push_back may move the vector's storage.
        AnimTrack rim = clip.tracks[i];
        rim.bone[0] = 'R';
        clip.tracks.push_back(std::move(rim));
    }
}
}  // namespace

std::shared_ptr<const engine::AnimData> HomeTitleClips() {
    auto data = std::make_shared<engine::AnimData>();
    constexpr int kLetters = 8;
    auto bone = [](int i) { return "L" + std::to_string(i); };
    {  // idle: a wave runs left to right, then rests.
        AnimClip clip;
        clip.name = "idle";
        clip.duration = 2.6f;
        for (int i = 0; i < kLetters; ++i) {
            // Each letter starts 0.1 s after its left neighbour. The last one starts at 0.7 s and
            // is still again at 1.32 s, which leaves the rest of the 2.6 s as the pause.
            const float t0 = 0.1f * static_cast<float>(i);
            clip.tracks.push_back(Track(bone(i), AnimChannel::Y, {{0, 0}, {t0, 0, Ease::OutQuad}, {t0 + 0.22f, 16, Ease::InQuad}, {t0 + 0.44f, 0}}));
            // The squash begins 0.06 s before the letter lands and is deepest 0.02 s after it.
            clip.tracks.push_back(Track(bone(i), AnimChannel::ScaleY, {{0, 1}, {t0 + 0.38f, 1, Ease::OutQuad}, {t0 + 0.46f, 0.9f, Ease::OutBack}, {t0 + 0.62f, 1}}));
        }
        MoveRimsWithLetters(clip);
        data->clips.push_back(std::move(clip));
    }
    for (const auto& [name, depth, shake, length] : {std::tuple{"Squeeze", 0.72f, 0.0f, 0.7f}, {"SqueezeRage", 0.52f, 9.0f, 1.1f}}) {
        AnimClip clip;
        clip.name = name;
        clip.duration = length;
        for (int i = 0; i < kLetters; ++i) {
            const float t0 = 0.025f * static_cast<float>(i);
            // 0 for Squeeze, so its two depth keys fall on the same time, and 0.4 s for
            // SqueezeRage. The last letter then ends at 0.675 or 1.075 s, just 0.025 s inside the
            // clip; a longer stagger would run past its duration.
            const float hold = length - 0.7f;  // the rage clip holds its squash while it shakes
            clip.tracks.push_back(Track(bone(i), AnimChannel::ScaleY, {{0, 1}, {t0, 1, Ease::OutQuad}, {t0 + 0.1f, depth}, {t0 + 0.1f + hold, depth, Ease::OutBack},
                                                                        {t0 + 0.35f + hold, 1.12f, Ease::InOutSine}, {t0 + 0.5f + hold, 1}}));
            // The width grows by nine tenths of the height lost: depth 0.72 gives 1.252 and depth
            // 0.52 gives 1.432, so the letter seems to keep its bulk.
            clip.tracks.push_back(Track(bone(i), AnimChannel::ScaleX, {{0, 1}, {t0, 1, Ease::OutQuad}, {t0 + 0.1f, 2 - depth * 0.9f - 0.1f}, {t0 + 0.1f + hold, 2 - depth * 0.9f - 0.1f, Ease::OutBack},
                                                                        {t0 + 0.35f + hold, 0.94f, Ease::InOutSine}, {t0 + 0.5f + hold, 1}}));
            if (shake > 0) {
                const float sign = i % 2 == 0 ? 1.0f : -1.0f;
                // Neighbouring letters tilt in opposite directions. Tilt ends at 0.58 s and the
                // sideways shake at 0.6 s, and their different periods keep the two from moving in
                // step.
                clip.tracks.push_back(Track(bone(i), AnimChannel::Rotation, Swing(0.1f, 0.06f, sign * shake, 8)));
                clip.tracks.push_back(Track(bone(i), AnimChannel::X, Swing(0.1f, 0.05f, -sign * 4, 10)));
            }
        }
        MoveRimsWithLetters(clip);
        data->clips.push_back(std::move(clip));
    }
    return data;
}

}  // namespace Tessil::Art
