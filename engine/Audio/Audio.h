#pragma once
// Sound: named clips, played as one-shot effects (several at once) or as
// the one music track, with separate effect and music volumes.
//
//   auto& audio = engine.Get<engine::Audio>();
//   audio.LoadClipFromMemory("click", samples, 44100);  // the game makes its sounds
//   audio.PlayOneShot("click", 0.8f);
//   audio.PlayMusic("theme");
//
// Without a sound device (no sound card, a headless run) everything works
// the same, silently: clips load, plays succeed and are announced through
// OnPlayed and playedLog, so tests can tell which sounds a move made. One
// info line says why there is no sound. Only playing an unknown clip fails.
//
// Not here: positional sound, streaming music from files (clips are held in
// memory), pitch, fades, per-clip groups beyond effects and music.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"

struct Mix_Chunk;

namespace engine {

class MixerDevice;

class Audio final : public Service {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    // A WAV file (any PCM or float format SDL reads). False, with an error line, when it cannot
    // be read. A name already loaded is replaced (and stops where it was playing).
    bool LoadClip(std::string name, const std::string& wavPath);
    // Mono 16-bit samples. False, with an error line, for no samples or an unusable rate.
    bool LoadClipFromMemory(std::string name, std::vector<int16_t> samples, int sampleRate);
    bool HasClip(std::string_view name) const;
    float ClipLength(std::string_view name) const;  // seconds; 0 for an unknown clip

    // False for an unknown clip; otherwise true and announced, heard or not.
    bool PlayOneShot(std::string_view name, float volume = 1);
    // Replaces the music playing, if any, and starts this clip from its beginning.
    bool PlayMusic(std::string_view name, bool loop = true);
    void StopMusic();
    const std::string& currentMusic() const { return music_; }  // "" when none

    // 0..1; effects already playing follow a change at once.
    void SetSfxVolume(float volume);
    void SetMusicVolume(float volume);
    float sfxVolume() const { return sfxVolume_; }
    float musicVolume() const { return musicVolume_; }

    bool deviceOpen() const;

    Event<std::string> OnPlayed;         // every successful play, effect or music, by clip name
    std::vector<std::string> playedLog;  // the same names, in order; clear it when you like

private:
    struct Clip {
        std::vector<uint8_t> pcm;     // in the device's format; empty without a device
        Mix_Chunk* chunk = nullptr;   // plays `pcm`; null without a device
        double seconds = 0;
    };

    bool Store(std::string name, const uint8_t* data, uint32_t bytes, uint16_t format, int channels, int rate);
    const Clip* Find(std::string_view name) const;
    void Free(Clip& clip);
    void Announce(std::string_view name);
    void ApplyEffectVolumes();

    Engine& engine_;
    std::unique_ptr<MixerDevice> device_;
    std::map<std::string, Clip, std::less<>> clips_;
    std::string music_;
    float sfxVolume_ = 1;
    float musicVolume_ = 1;
    std::vector<float> channelVolume_;  // the volume each effect channel was last played at
};

}  // namespace engine
