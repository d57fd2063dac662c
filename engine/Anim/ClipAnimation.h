#pragma once
// Plays the clips of an AnimData on a small skeleton: the component's own
// object and its descendants, found by name ("" is the object itself).
//
//   auto& anim = root.AddComponent<engine::ClipAnimation>();
//   anim.data = clips;                       // std::shared_ptr<const AnimData>
//   anim.Play("idle", true);
//   anim.OnComplete.Subscribe([this](const std::string& clip) { ... }, this);
//
// Pose: every channel a track moves is relative to the bone's rest pose,
// taken once per bone before anything moves it (at Awake for the bones the
// data names by then, else when a Play first needs the bone). X and Y add to
// the rest local position, ScaleX and ScaleY multiply the rest scale,
// Rotation adds degrees, Alpha sets the alpha of the bone's SpriteRenderer
// (on the UI: of its CanvasGroup, else of its own Graphic).
// Play first puts every channel the data animates back to rest, then shows
// the new clip's first frame at once; channels no clip of the data keys are
// never touched, so code may move them freely.
//
// Time: game time, scaled by timeScale, advanced in this component's own
// Update from the frame after Play. A clip that does not loop holds its last
// frame, stops, and raises OnComplete once; a looping one wraps back to its
// clip's loopStart (0 unless set: the part before it is an entrance played
// once), raises OnLoop at each wrap and never completes. An inactive object's clip does not move.
//
// Not here: blending or cross-fading between clips, layers, skins, events
// inside clips, playing backwards (a negative timeScale counts as 0), bones
// moved out of the hierarchy or renamed while playing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Anim/AnimData.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/Core/Math.h"

namespace engine {

class ClipAnimation : public Component {
public:
    std::shared_ptr<const AnimData> data;
    bool loop = false;     // set by Play; may be changed while playing
    float timeScale = 1;   // playback speed

    // Starts `clip` from its beginning (again, if it is the one playing). An unknown clip, or no
    // data, stops the animation and puts the pose back to rest; nothing is logged.
    void Play(std::string_view clip, bool loop);
    // Stops and puts the animated channels back to rest.
    void Stop();

    // Seconds of a clip; "" asks for the clip set last. 0 when there is no such clip.
    float GetClipLength(std::string_view clip = "") const;
    const std::string& currentClip() const { return currentClip_; }  // the name set last by Play
    bool isPlaying() const { return playing_; }
    float time() const { return static_cast<float>(time_); }  // seconds into the current cycle
    float normalizedTime() const;                                // 0..1 of the current cycle

    Event<std::string> OnComplete;  // the clip's name
    Event<std::string> OnLoop;

protected:
    void Awake() override;
    void Update() override;

private:
    struct Rest {
        Vec3 position;
        Vec3 scale = Vec3::One();
        float rotation = 0;
        float alpha = 1;
    };
    struct Bone {
        std::string name;
        Handle<GameObject> object;  // empty or stale while not found
        bool searched = false;      // looked for by name since it went missing; Play looks again
        Rest rest;
        unsigned animated = 0;  // bit per AnimChannel that some clip of the data keys
    };
    struct BoundTrack {
        const AnimTrack* track;
        size_t bone;
    };

    void BindData();                  // when `data` changed: which bones and channels it moves
    // A bone whose object was destroyed is looked up again by name, once; lookForMissing: also
    // the bones not found so far.
    void RefreshBones(bool lookForMissing);
    size_t BoneIndex(const std::string& name);
    GameObject* FindBone(const std::string& name) const;
    void Capture(Bone& bone, GameObject* object);
    void RestoreRest();
    void ApplyPose(double time);
    static void ApplyChannel(GameObject& object, const Bone& bone, AnimChannel channel, float value);

    std::vector<Bone> bones_;
    std::shared_ptr<const AnimData> boundData_;   // keeps the tracks below alive
    const AnimClip* clip_ = nullptr;
    std::vector<BoundTrack> tracks_;
    std::string currentClip_;
    double time_ = 0;
    bool playing_ = false;
    uint64_t playFrame_ = 0;   // Play showed this frame already
    uint64_t playCount_ = 0;   // tells a handler's Play or Stop apart from the play that raised it
};

}  // namespace engine
