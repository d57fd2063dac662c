/*
 * Opens the process's one SDL_mixer device and shares out its channels. The constructor goes
 * through stages, and a failure at one leaves the object closed with a reason; the destructor
 * undoes just the stages that were reached. Channel 0 is set apart for music, and channels 1 to 15
 * form the group that effects are taken from.
 */
#include "engine/Audio/MixerDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace engine {

namespace {

// SDL_mixer keeps one device for the whole process; this says whether one of us holds it.
bool gDeviceTaken = false;

constexpr int kEffectsGroup = 1;
constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency

}  // namespace

MixerDevice::MixerDevice() {
    if (gDeviceTaken) {
        whyClosed_ = "the sound device is already used by another engine in this process";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyClosed_ = std::string("no audio driver: ") + SDL_GetError();
        return;
    }
    // Noted before the mixer is opened, so the destructor shuts the subsystem down even if that
    // open fails.
    subsystemStarted_ = true;
    if (const char* name = SDL_GetCurrentAudioDriver()) driver_ = name;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        whyClosed_ = std::string("cannot open the sound device: ") + Mix_GetError();
        return;
    }
    gDeviceTaken = true;
    open_ = true;
    // The device may differ from what was asked for, so clips are converted to what it reports
    // here.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);  // channel 0: music only
    Mix_GroupChannels(1, kChannels - 1, kEffectsGroup);
}

MixerDevice::~MixerDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        gDeviceTaken = false;
    }
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerDevice::TakeEffectsChannel() {
    if (!open_) return -1;
    int channel = Mix_GroupAvailable(kEffectsGroup);
    // Negative means all 15 effects channels are busy, so the longest-playing one gives way.
    if (channel < 0) {
        channel = Mix_GroupOldest(kEffectsGroup);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    return channel;
}

void MixerDevice::HaltChannelsPlaying(const Mix_Chunk* chunk) {
    if (!open_ || !chunk) return;
    for (int channel = 0; channel < kChannels; ++channel)
        if (Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
}

}  // namespace engine
