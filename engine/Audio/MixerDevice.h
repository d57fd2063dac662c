#pragma once
// The sound device, opened through SDL_mixer. SDL_mixer is one per process,
// so at most one MixerDevice owns it at a time; another one made meanwhile
// (a second Engine in the same process) stays closed and says why.
//
// Channel 0 is kept for music; the others play sound effects.
//
// Not here: choosing an output device, recording, changing the format
// after opening.
#include <cstdint>
#include <string>

struct Mix_Chunk;

namespace engine {

class MixerDevice {
public:
    static constexpr int kChannels = 16;
    static constexpr int kMusicChannel = 0;

    MixerDevice();   // tries to open; see isOpen() and whyClosed()
    ~MixerDevice();  // halts everything and closes
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    bool isOpen() const { return open_; }
    const std::string& whyClosed() const { return whyClosed_; }
    const std::string& driver() const { return driver_; }

    // The device's format, for converting clips to it.
    int frequency() const { return frequency_; }
    uint16_t format() const { return format_; }
    int channels() const { return channels_; }

    // A free effects channel, or the one that has played longest (it is stopped). -1 when closed.
    int TakeEffectsChannel();
    void HaltChannelsPlaying(const Mix_Chunk* chunk);

private:
    bool open_ = false;
    bool subsystemStarted_ = false;
    std::string whyClosed_;
    std::string driver_;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
};

}  // namespace engine
