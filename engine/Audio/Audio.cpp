/*
 * Converts each clip once, at load, to the device's sample format and plays it from memory through
 * mixer channels. Both loaders end in Store, which fills the clip map; the play methods look a
 * clip up there, start its chunk if it has one, then announce it. A chunk points into its clip's
 * own `pcm`, so channels are halted and the chunk freed before that buffer goes, and all of this
 * before the device closes. Without a device a clip carries just its length, and its null chunk
 * makes the play methods skip the mixer.
 */
#include "engine/Audio/Audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/Audio/MixerDevice.h"

namespace engine {

namespace {

constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;

// Rounds to the nearest mixer step: with a maximum of 128, 0.8 gives 102.4 + 0.5, cut to 102. The
// clamp also matters because Mix_Volume takes a negative value as a query and changes nothing.
int MixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

Audio::Audio(Engine& engine) : engine_(engine), device_(std::make_unique<MixerDevice>()) {
    // One entry per mixer channel, so a channel number is directly the index; the music channel's
    // entry goes unused.
    channelVolume_.assign(MixerDevice::kChannels, 1.0f);
    if (!device_->isOpen()) engine_.log().Info("Audio: silent (" + device_->whyClosed() + "); plays are still announced");
}

Audio::~Audio() {
    if (device_->isOpen()) Mix_HaltChannel(-1);  // before any chunk goes
    for (auto& [name, clip] : clips_) Free(clip);
    // Closed after the clips, because Free still halts channels through the device.
    device_.reset();
}

bool Audio::deviceOpen() const { return device_->isOpen(); }

// Halts before freeing, since the mixer may be reading the samples. Clearing the pointer makes a
// second call do nothing.
void Audio::Free(Clip& clip) {
    if (!clip.chunk) return;
    device_->HaltChannelsPlaying(clip.chunk);
    Mix_FreeChunk(clip.chunk);  // made by Mix_QuickLoad_RAW: frees the chunk, not our `pcm`
    clip.chunk = nullptr;
}

bool Audio::Store(std::string name, const uint8_t* data, uint32_t bytes, uint16_t format, int channels, int rate) {
    Clip clip;
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    // Whole frames divided by the rate: 176400 bytes of 16-bit stereo are 44100 frames of 4 bytes,
    // so 1 second at 44100 Hz. The guard keeps a zero frame size or rate from dividing by zero.
    clip.seconds = frameBytes > 0 && rate > 0 ? static_cast<double>(bytes / static_cast<uint32_t>(frameBytes)) / rate : 0;

    if (device_->isOpen()) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, device_->format(),
                              static_cast<Uint8>(device_->channels()), device_->frequency()) < 0) {
            engine_.log().Error("Audio: cannot convert clip '" + name + "': " + SDL_GetError());
            return false;
        }
        // SDL converts in place, so the buffer needs room for the largest intermediate size,
        // len_mult times the input; mono to stereo alone doubles it.
        std::vector<uint8_t> work(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(work.data(), data, bytes);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            engine_.log().Error("Audio: cannot convert clip '" + name + "': " + SDL_GetError());
            return false;
        }
        work.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        clip.pcm = std::move(work);
        // Made after the last resize, because the chunk keeps this address and length and does not
        // copy the samples.
        clip.chunk = Mix_QuickLoad_RAW(clip.pcm.data(), static_cast<Uint32>(clip.pcm.size()));
        if (!clip.chunk) {
            engine_.log().Error("Audio: cannot prepare clip '" + name + "': " + Mix_GetError());
            return false;
        }
    }
    // The old clip is looked up once the new one is complete, so a failed conversion leaves the
    // old one loaded and playing.
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        // Must come before the assignment, which releases the old `pcm` that a channel may still
        // be playing.
        Free(it->second);
        it->second = std::move(clip);  // the chunk points into `pcm`, whose buffer moves along intact
    } else {
        clips_.emplace(std::move(name), std::move(clip));
    }
    return true;
}

bool Audio::LoadClip(std::string name, const std::string& wavPath) {
    if (name.empty()) {
        engine_.log().Error("Audio: a clip needs a name (" + wavPath + ")");
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(wavPath.c_str(), &spec, &buffer, &length)) {
        engine_.log().Error("Audio: cannot load clip '" + name + "' from " + wavPath + ": " + SDL_GetError());
        return false;
    }
    // Store copies the samples it keeps, so SDL's buffer can go right after, whether storing
    // worked or not.
    const bool stored = Store(std::move(name), buffer, length, spec.format, spec.channels, spec.freq);
    SDL_FreeWAV(buffer);
    return stored;
}

bool Audio::LoadClipFromMemory(std::string name, std::vector<int16_t> samples, int sampleRate) {
    if (name.empty() || samples.empty() || sampleRate < kLowestRate || sampleRate > kHighestRate) {
        engine_.log().Error("Audio: clip '" + name + "' needs a name, samples and a rate of " +
                            std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) + " Hz");
        return false;
    }
    // One channel of 2-byte samples: 22050 of them at 44100 Hz make a clip of 0.5 seconds.
    return Store(std::move(name), reinterpret_cast<const uint8_t*>(samples.data()),
                 static_cast<uint32_t>(samples.size() * sizeof(int16_t)), AUDIO_S16SYS, 1, sampleRate);
}

const Audio::Clip* Audio::Find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

bool Audio::HasClip(std::string_view name) const { return Find(name) != nullptr; }

float Audio::ClipLength(std::string_view name) const {
    const Clip* clip = Find(name);
    return clip ? static_cast<float>(clip->seconds) : 0.0f;
}

void Audio::Announce(std::string_view name) {
    // Logged before the event, so a handler already finds the name in playedLog.
    playedLog.emplace_back(name);
    OnPlayed.Raise(std::string(name));
}

bool Audio::PlayOneShot(std::string_view name, float volume) {
    const Clip* clip = Find(name);
    if (!clip) return false;
    if (clip->chunk) {
        const int channel = device_->TakeEffectsChannel();
        // With no channel to be had the effect is unheard, yet still announced as played.
        if (channel >= 0) {
            // Kept without the effects volume mixed in, so ApplyEffectVolumes can work out the
            // product again later. Played at 0.8 with effects at 0.5, the channel gets 0.4, mixer
            // volume 51.
            channelVolume_[static_cast<size_t>(channel)] = std::clamp(volume, 0.0f, 1.0f);
            Mix_Volume(channel, MixerVolume(channelVolume_[static_cast<size_t>(channel)] * sfxVolume_));
            Mix_PlayChannel(channel, clip->chunk, 0);
        }
    }
    Announce(name);
    return true;
}

bool Audio::PlayMusic(std::string_view name, bool loop) {
    const Clip* clip = Find(name);
    if (!clip) return false;
    // Set before Announce, so an OnPlayed handler reads the new name from currentMusic. An unknown
    // clip has returned by now and leaves the current music alone.
    music_ = std::string(name);
    if (clip->chunk) {
        Mix_HaltChannel(MixerDevice::kMusicChannel);
        Mix_Volume(MixerDevice::kMusicChannel, MixerVolume(musicVolume_));
        // The count is of repeats after the first pass: -1 repeats without end, 0 plays once.
        Mix_PlayChannel(MixerDevice::kMusicChannel, clip->chunk, loop ? -1 : 0);
    }
    Announce(name);
    return true;
}

void Audio::StopMusic() {
    music_.clear();
    if (device_->isOpen()) Mix_HaltChannel(MixerDevice::kMusicChannel);
}

void Audio::SetSfxVolume(float volume) {
    sfxVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyEffectVolumes();
}

void Audio::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_->isOpen()) Mix_Volume(MixerDevice::kMusicChannel, MixerVolume(musicVolume_));
}

// Starts at channel 1 to leave the music alone. Working from the stored volumes means that turning
// effects down to 0 and up again brings back each channel's own level.
void Audio::ApplyEffectVolumes() {
    if (!device_->isOpen()) return;
    for (int channel = 1; channel < MixerDevice::kChannels; ++channel)
        Mix_Volume(channel, MixerVolume(channelVolume_[static_cast<size_t>(channel)] * sfxVolume_));
}

}  // namespace engine
