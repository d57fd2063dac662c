#include "Modules/ModuleAudio.h"

#include "Art/SoundSynth.h"
#include "engine/Audio/Audio.h"

namespace Tessil::Modules {

ModuleAudio::ModuleAudio() = default;
ModuleAudio::~ModuleAudio() = default;

void ModuleAudio::Init() {
    if (IsInitialized()) return;
    // The effects the game synthesises itself; a clip loaded before under the same name wins.
    auto& audio = engine().Get<engine::Audio>();
    for (std::string_view name : Art::SynthesizedSoundNames())
        if (!audio.HasClip(std::string(name)))
            if (auto samples = Art::SynthesizeSound(name))
                audio.LoadClipFromMemory(std::string(name), std::move(*samples), Art::kSampleRate);
    Module::Init();
}

void ModuleAudio::PlaySound(const std::string& name) {
    auto& audio = engine().Get<engine::Audio>();
    if (!audio.HasClip(name)) {
        Error("Missing sound with name: " + name);
        return;
    }
    audio.PlayOneShot(name);
}

}  // namespace Tessil::Modules
