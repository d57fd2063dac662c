#include "Modules/ModuleAudio.h"

#include "engine/Audio/Audio.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/Resources.h"
#include "Modules/Match/ModuleMatch.h"
#include "Utils/Random.h"

namespace Tessil::Modules {

namespace {

constexpr const char* kSfxKey = "SFX";
constexpr const char* kMusicKey = "MUSIC";
constexpr float kMusicFade = 3.0f;

// "m1", "g2": built by appending, which also keeps GCC 12's false -Wrestrict alarm on
// literal + std::string away in optimised builds.
std::string TrackName(char kind, int number) {
    std::string name(1, kind);
    name += std::to_string(number);
    return name;
}

}  // namespace

ModuleAudio::ModuleAudio() : match(this) {}
ModuleAudio::~ModuleAudio() = default;

engine::Prefs& ModuleAudio::Prefs() const { return *engine().FindService<engine::Prefs>(); }

void ModuleAudio::OnInit() {
    auto& audio = engine().Get<engine::Audio>();
    audio.SetSfxVolume(UseSfx() ? volSFX : 0);
    audio.SetMusicVolume(UseMusic() ? volMusic : 0);

    LoadFolder("Audio/Sounds", dictSounds_);
    LoadFolder("Audio/Music", dictMusic_);

    PlayHomeMusic();
    if (match) {
        match->OnMatchCreated.Subscribe([this](Match::Types kind) { PlayMatchMusic(kind); }, this);
        match->OnEnd.Subscribe([this](Player::Types) { PlayHomeMusic(); }, this);
        match->OnCancel.Subscribe([this](Player::Types) { PlayHomeMusic(); }, this);
    }
}

void ModuleAudio::LoadFolder(const std::string& folder, std::map<std::string, std::string>& into) {
    auto& resources = engine().Get<engine::Resources>();
    auto& audio = engine().Get<engine::Audio>();
    for (const std::string& clip : resources.List(folder, ".wav"))
        if (audio.LoadClip(clip, resources.FullPath(folder + "/" + clip + ".wav"))) into[clip] = clip;
}

void ModuleAudio::PlaySound(const std::string& sound) {
    const auto clip = dictSounds_.find(sound);
    if (clip == dictSounds_.end()) {
        Error("Missing sound with name: " + sound);
        return;
    }
    engine().Get<engine::Audio>().PlayOneShot(clip->second);
}

void ModuleAudio::PlayMusic(const std::string& track, float fadeInDuration) {
    const auto clip = dictMusic_.find(track);
    if (clip == dictMusic_.end()) {
        Error("Couldnt find " + track);
        return;
    }
    auto& audio = engine().Get<engine::Audio>();
    // The volume of the moment, except during a fade-in, whose aim counts: a track started in the
    // middle of one (the first match comes a frame after the home music) must not aim at the
    // partly faded volume and stay that quiet for good.
    const bool fading = twFade_ && twFade_->IsActive();
    const float target = fading ? fadeTarget_ : audio.musicVolume();
    if (twFade_) twFade_->Kill();  // one fade at a time: two would fight over the volume
    twFade_.reset();
    audio.PlayMusic(clip->second);
    if (fadeInDuration <= 0) {
        audio.SetMusicVolume(target);
        return;
    }
    audio.SetMusicVolume(0);
    fadeTarget_ = target;
    twFade_ = engine::DOValue(
        &gameObject(), [&audio] { return audio.musicVolume(); }, [&audio](float v) { audio.SetMusicVolume(v); },
        target, fadeInDuration);
}

void ModuleAudio::PlayHomeMusic() {
    PlayMusic(TrackName('m', Utils::RandomOf(engine()).Range(1, 3)), kMusicFade);
}

void ModuleAudio::PlayMatchMusic(Match::Types kind) {
    const std::string track = TrackName('g', Utils::RandomOf(engine()).Range(1, 3));
    if (kind != Match::Types::Tutorial) {
        PlayMusic(track, kMusicFade);
        return;
    }
    // The tutorial can start while the home music still fades in: start from the full volume.
    SetMusicVolume(UseMusic() ? volMusic : 0);
    PlayMusic(track, 0);
}

void ModuleAudio::SetMusicVolume(float volume) {
    if (twFade_) twFade_->Kill();
    twFade_.reset();
    engine().Get<engine::Audio>().SetMusicVolume(volume);
}

bool ModuleAudio::UseSfx() const { return Prefs().GetInt(kSfxKey, 1) == 1; }

void ModuleAudio::UseSfx(bool on) {
    Prefs().SetInt(kSfxKey, on ? 1 : 0);
    engine().Get<engine::Audio>().SetSfxVolume(on ? volSFX : 0);
}

bool ModuleAudio::UseMusic() const { return Prefs().GetInt(kMusicKey, 1) == 1; }

void ModuleAudio::UseMusic(bool on) {
    if (twFade_) twFade_->Kill();
    twFade_.reset();
    Prefs().SetInt(kMusicKey, on ? 1 : 0);
    engine().Get<engine::Audio>().SetMusicVolume(on ? volMusic : 0);
}

}  // namespace Tessil::Modules
