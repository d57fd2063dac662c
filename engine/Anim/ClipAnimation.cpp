#include "engine/Anim/ClipAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace engine {

namespace {

constexpr unsigned Bit(AnimChannel channel) { return 1u << static_cast<unsigned>(channel); }
// A huge frame on a tiny looping clip must not raise thousands of loop notices.
constexpr int kMaxLoopNoticesPerFrame = 16;
// Frame times add up in doubles; 24 frames of 1/60 s must still reach a 0.4 s clip's end.
constexpr double kTimeEpsilon = 1e-7;

GameObject* FindDescendant(const GameObject& root, const std::string& name) {
    for (GameObject* child : root.children()) {
        if (child->IsDestroyed()) continue;
        if (child->name == name) return child;
        if (GameObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// What the Alpha channel fades on a bone: its sprite in the world; on the UI its group (the whole
// subtree) or else its own graphic. Null when the bone has none of these.
float* AlphaOf(GameObject& object) {
    if (auto* sprite = object.GetComponent<SpriteRenderer>()) return &sprite->color.a;
    if (auto* group = object.GetComponent<CanvasGroup>()) return &group->alpha;
    if (auto* graphic = object.GetComponent<Graphic>()) return &graphic->color.a;
    return nullptr;
}

}  // namespace

void ClipAnimation::Awake() {
    if (data) BindData();
}

GameObject* ClipAnimation::FindBone(const std::string& name) const {
    return name.empty() ? &gameObject() : FindDescendant(gameObject(), name);
}

void ClipAnimation::Capture(Bone& bone, GameObject* object) {
    bone.object = Handle<GameObject>(object);
    bone.searched = object == nullptr;
    if (!object) return;
    bone.rest.position = object->localPosition;
    bone.rest.scale = object->localScale;
    bone.rest.rotation = object->localRotation;
    const float* alpha = AlphaOf(*object);
    bone.rest.alpha = alpha ? *alpha : 1.0f;
}

size_t ClipAnimation::BoneIndex(const std::string& name) {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return i;
    Bone bone;
    bone.name = name;
    Capture(bone, FindBone(name));
    bones_.push_back(std::move(bone));
    return bones_.size() - 1;
}

void ClipAnimation::BindData() {
    // Channels the old data moved and the new one does not must not stay posed.
    RestoreRest();
    for (Bone& bone : bones_) bone.animated = 0;
    boundData_ = data;
    clip_ = nullptr;
    tracks_.clear();
    if (!data) return;
    for (const AnimClip& clip : data->clips)
        for (const AnimTrack& track : clip.tracks) bones_[BoneIndex(track.bone)].animated |= Bit(track.channel);
}

void ClipAnimation::RefreshBones(bool lookForMissing) {
    for (Bone& bone : bones_) {
        if (bone.object.Get()) continue;
        if (bone.searched && !lookForMissing) continue;
        // Its object went: one of the same name takes its place, with its own rest pose.
        bone.searched = true;
        if (GameObject* found = FindBone(bone.name)) Capture(bone, found);
    }
}

void ClipAnimation::ApplyChannel(GameObject& o, const Bone& bone, AnimChannel channel, float value) {
    switch (channel) {
        case AnimChannel::X: o.localPosition.x = bone.rest.position.x + value; break;
        case AnimChannel::Y: o.localPosition.y = bone.rest.position.y + value; break;
        case AnimChannel::ScaleX: o.localScale.x = bone.rest.scale.x * value; break;
        case AnimChannel::ScaleY: o.localScale.y = bone.rest.scale.y * value; break;
        case AnimChannel::Rotation: o.localRotation = bone.rest.rotation + value; break;
        case AnimChannel::Alpha:
            if (float* alpha = AlphaOf(o)) *alpha = value;
            break;
    }
}

void ClipAnimation::RestoreRest() {
    for (Bone& bone : bones_) {
        GameObject* object = bone.animated ? bone.object.Get() : nullptr;
        if (!object) continue;
        GameObject& o = *object;
        const Rest& r = bone.rest;
        if (bone.animated & Bit(AnimChannel::X)) o.localPosition.x = r.position.x;
        if (bone.animated & Bit(AnimChannel::Y)) o.localPosition.y = r.position.y;
        if (bone.animated & Bit(AnimChannel::ScaleX)) o.localScale.x = r.scale.x;
        if (bone.animated & Bit(AnimChannel::ScaleY)) o.localScale.y = r.scale.y;
        if (bone.animated & Bit(AnimChannel::Rotation)) o.localRotation = r.rotation;
        if (bone.animated & Bit(AnimChannel::Alpha))
            if (float* alpha = AlphaOf(o)) *alpha = r.alpha;
    }
}

void ClipAnimation::ApplyPose(double time) {
    const auto t = static_cast<float>(time);
    for (const BoundTrack& bound : tracks_) {
        Bone& bone = bones_[bound.bone];
        if (GameObject* object = bone.object.Get()) ApplyChannel(*object, bone, bound.track->channel, bound.track->ValueAt(t));
    }
}

void ClipAnimation::Play(std::string_view clip, bool loopClip) {
    if (data != boundData_) BindData();
    RefreshBones(true);
    ++playCount_;
    currentClip_ = std::string(clip);
    loop = loopClip;
    time_ = 0;
    RestoreRest();
    clip_ = data ? data->Find(clip) : nullptr;
    tracks_.clear();
    playing_ = clip_ != nullptr;
    if (!clip_) return;
    for (const AnimTrack& track : clip_->tracks) tracks_.push_back({&track, BoneIndex(track.bone)});
    playFrame_ = engine().time().frameCount;
    ApplyPose(0);
}

void ClipAnimation::Stop() {
    ++playCount_;
    playing_ = false;
    time_ = 0;
    if (data != boundData_) {
        BindData();
        return;
    }
    RefreshBones(true);
    RestoreRest();
}

float ClipAnimation::GetClipLength(std::string_view clip) const {
    if (!data) return 0;
    const AnimClip* found = data->Find(clip.empty() ? std::string_view(currentClip_) : clip);
    return found ? found->duration : 0.0f;
}

float ClipAnimation::normalizedTime() const {
    if (!clip_) return 0;
    if (clip_->duration <= 0) return playing_ ? 0.0f : 1.0f;
    return static_cast<float>(std::clamp(time_ / clip_->duration, 0.0, 1.0));
}

void ClipAnimation::Update() {
    if (!playing_ || !clip_) return;
    if (engine().time().frameCount == playFrame_) return;  // Play already showed this frame
    if (data != boundData_) {
        // The data was swapped under a playing clip: start it afresh from the new data.
        Play(currentClip_, loop);
        return;
    }
    RefreshBones(false);
    time_ += engine().time().deltaTime * std::max(0.0f, timeScale);
    const double duration = clip_->duration;
    const uint64_t thisPlay = playCount_;

    if (!loop) {
        if (time_ < duration - kTimeEpsilon) {
            ApplyPose(time_);
            return;
        }
        time_ = duration;
        ApplyPose(duration);
        playing_ = false;
        OnComplete.Raise(currentClip_);
        return;
    }
    if (duration <= 0) {
        time_ = 0;
        ApplyPose(0);
        return;
    }
    if (time_ < duration - kTimeEpsilon) {
        ApplyPose(time_);
        return;
    }
    // Each wrap goes back to the loop's start; the part before it was the entrance.
    const double loopStart = std::clamp(static_cast<double>(clip_->loopStart), 0.0, duration);
    const double span = duration - loopStart;
    double cycles = 1;
    if (span > kTimeEpsilon) {
        cycles = 1 + std::floor((time_ - duration + kTimeEpsilon) / span);
        time_ = std::max(loopStart, time_ - cycles * span);
    } else {
        time_ = loopStart;
    }
    const int notices = static_cast<int>(std::min<double>(cycles, kMaxLoopNoticesPerFrame));
    for (int i = 0; i < notices; ++i) {
        OnLoop.Raise(currentClip_);
        if (playCount_ != thisPlay) return;  // the handler played or stopped something
    }
    ApplyPose(time_);
}

}  // namespace engine
