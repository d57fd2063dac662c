#pragma once
// Sound effects by name and one music track at a time. At Init it loads every
// clip the build carries ("Audio/Sounds" and "Audio/Music", WAV files, from the
// shipped or the generated assets), then keeps home music playing between
// matches and match music during them. The player's two switches, effects and
// music, live in the stored preferences as plain ints under "SFX" and "MUSIC".
//
// Every other module plays sounds only through PlaySound. The engine's audio
// service stands for the two players of the scene: its effect volume is the
// sound player's, its music volume the music player's.
//
// Not here: per-sound volumes, cross-fades between tracks (a new track starts
// at once and fades in from silence), the hourly-bonus sound (no store yet).
#include <map>
#include <string>

#include "engine/Tween/Tween.h"
#include "Modules/Match/Match.h"
#include "Modules/Module.h"

namespace engine {
class Prefs;
}

namespace Tessil::Modules {

class ModuleMatch;

class ModuleAudio : public Module {
public:
    ModuleAudio();
    ~ModuleAudio() override;

    // Scene settings: the volumes while the switches are on.
    float volSFX = 1.0f;
    float volMusic = 0.8f;

    // Plays the clip once, over whatever plays already. A name without a clip logs
    // "Missing sound with name: " + name and plays nothing.
    void PlaySound(const std::string& sound);
    // Starts the track from silence and fades it in to the music volume of this moment, or, when
    // another track is still fading in, to the volume that fade aims at. 0 starts it at that
    // volume at once. A name without a clip logs "Couldnt find " + name.
    void PlayMusic(const std::string& track, float fadeInDuration);

    // The switches: on exactly when the stored value is 1. Setting one stores 1 or 0 and sets
    // its player's volume at once (music: ending a running fade first).
    bool UseSfx() const;
    void UseSfx(bool on);
    bool UseMusic() const;
    void UseMusic(bool on);

    // The fade-in in progress, if any.
    const engine::TweenPtr& twFade() const { return twFade_; }
    // Clip names found at Init, each mapped to the engine's clip of that name.
    const std::map<std::string, std::string>& dictSounds() const { return dictSounds_; }
    const std::map<std::string, std::string>& dictMusic() const { return dictMusic_; }

protected:
    void OnInit() override;

private:
    void LoadFolder(const std::string& folder, std::map<std::string, std::string>& into);
    // "m1" or "m2", with a 3 s fade.
    void PlayHomeMusic();
    // "g1" or "g2", with a 3 s fade; at once (from the full music volume) for the tutorial.
    void PlayMatchMusic(Match::Types kind);
    void SetMusicVolume(float volume);
    engine::Prefs& Prefs() const;

    Injection::Inject<ModuleMatch> match;

    engine::TweenPtr twFade_;
    float fadeTarget_ = 0;  // where twFade_ takes the volume
    std::map<std::string, std::string> dictSounds_;
    std::map<std::string, std::string> dictMusic_;
};

}  // namespace Tessil::Modules
