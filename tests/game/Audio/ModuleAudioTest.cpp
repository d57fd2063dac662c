/*
 * Drives the audio module through the shared fixture and checks what comes out: the two volumes,
 * the current track, the recorded sound names and the logged errors. Stored switches go into
 * storedInts before the fixture's own SetUp runs; after that the tests call the module or change
 * the match, and step time with Wait to look at the volume at chosen points of a fade. The
 * parameterised suites run one test body over a table of cases, whose names become the test names.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/Audio/AudioFixture.h"
#include "engine/Storage/Prefs.h"

namespace Tessil::Testing {
namespace {

constexpr const char* kMap = "1--\n---\n--2";
// The full music volume that a fade ends at. It is compared with EXPECT_FLOAT_EQ, so it has to
// equal the level the module plays music at.
constexpr float kVolMusic = 0.8f;

// ---- the stored switches, as a previous run (or a damaged file) left them

struct SwitchCase {
    const char* name;
    std::optional<int> sfx;    // absent: never stored
    std::optional<int> music;
    bool sfxOn;
    bool musicOn;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class AudioSwitches : public AudioFixture, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // The values must be in storedInts before the base SetUp. An empty optional leaves the key
    // out, which is not the same as storing 0: NeverStored expects both switches on, Zero expects
    // both off.
    void SetUp() override {
        if (GetParam().sfx) storedInts["SFX"] = *GetParam().sfx;
        if (GetParam().music) storedInts["MUSIC"] = *GetParam().music;
        AudioFixture::SetUp();
    }
};

TEST_P(AudioSwitches, OnExactlyWhenStoredAsOne) {
    const auto& c = GetParam();
    EXPECT_EQ(module().UseSfx(), c.sfxOn);
    EXPECT_EQ(module().UseMusic(), c.musicOn);
    EXPECT_FLOAT_EQ(audio().sfxVolume(), c.sfxOn ? 1.0f : 0.0f);
    Wait(3.5);  // past the music's fade-in
    EXPECT_FLOAT_EQ(audio().musicVolume(), c.musicOn ? kVolMusic : 0.0f);
    EXPECT_FALSE(music().empty());  // a track plays either way, heard or not
}

// Two shows that the rule is "equals 1" and not "is non-zero". Negative stores -1 for effects and
// 1 for music, so it also shows that each switch is read by itself.
INSTANTIATE_TEST_SUITE_P(Stored, AudioSwitches,
                         ::testing::Values(SwitchCase{"NeverStored", {}, {}, true, true},
                                           SwitchCase{"One", 1, 1, true, true},
                                           SwitchCase{"Zero", 0, 0, false, false},
                                           SwitchCase{"Two", 2, 2, false, false},
                                           SwitchCase{"Negative", -1, 1, false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- music switched off

class MusicOff : public AudioFixture {
protected:
    void SetUp() override {
        storedInts["MUSIC"] = 0;
        AudioFixture::SetUp();
    }
};

TEST_F(MusicOff, TracksStillChangeButStaySilentUntilSwitchedOnWithoutFade) {
    Play(kMap);
    EXPECT_TRUE(MusicIsMatch());
    // Long enough for a fade to have finished, so the zero below means silence and not the start
    // of a fade.
    Wait(3.5);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.0f);

    scene.match->Cancel();
    Wait(0.5);  // the home track's fade-in is under way
    module().UseMusic(true);
    EXPECT_FLOAT_EQ(audio().musicVolume(), kVolMusic);  // at once
    // A fade still running would write its own lower volume over the one just set, and this second
    // look half a second later would catch it.
    Wait(0.5);
    EXPECT_FLOAT_EQ(audio().musicVolume(), kVolMusic);  // and no fade takes it back
    EXPECT_TRUE(MusicIsHome());
    // The default of -1 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetInt("MUSIC", -1), 1);

    module().UseMusic(false);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 0.0f);
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetInt("MUSIC", -1), 0);
}

// ---- sounds

using ModuleAudioSounds = AudioFixture;

TEST_F(ModuleAudioSounds, SoundsOfOneFrameAllPlay) {
    // Drops whatever was recorded during set-up, so the exact comparison below sees only this
    // test's sounds.
    sounds.clear();
    module().PlaySound("Click");
    module().PlaySound("Click");
    module().PlaySound("EnemyPop2");
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click", "Click", "EnemyPop2"}));
}

TEST_F(ModuleAudioSounds, AMissingClipIsAnErrorAndPlaysNothing) {
    sounds.clear();
    const std::string before = music();
    module().PlaySound("Trumpet");
    module().PlayMusic("m9", 1);
    module().PlaySound("m1");  // a music track is no sound effect
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(music(), before);
    // The whole list is compared, so the order counts and an error logged during set-up would fail
    // the test too.
    EXPECT_EQ(errors, (std::vector<std::string>{"[Audio] Missing sound with name: Trumpet", "[Audio] Couldnt find m9",
                                                "[Audio] Missing sound with name: m1"}));
}

TEST_F(ModuleAudioSounds, SwitchingEffectsOffSilencesThemAndIsStored) {
    module().UseSfx(false);
    EXPECT_FLOAT_EQ(audio().sfxVolume(), 0.0f);
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetInt("SFX", -1), 0);
    module().UseSfx(true);
    EXPECT_FLOAT_EQ(audio().sfxVolume(), module().volSFX);
}

// ---- music follows the match

enum class MatchEvent { End, Cancel, Restart, NewMatch };

struct MusicCase {
    const char* name;
    MatchEvent event;
    bool home;  // else match music
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class MusicFollowsTheMatch : public AudioFixture, public ::testing::WithParamInterface<MusicCase> {
protected:
    // NewMatch starts a match on top of the running one, with no Cancel or EndMatch before it.
    void Raise(MatchEvent event) {
        switch (event) {
            case MatchEvent::End: scene.match->EndMatch(Player::Types::Blue, false); break;
            case MatchEvent::Cancel: scene.match->Cancel(); break;
            case MatchEvent::Restart: scene.match->Restart(); break;
            case MatchEvent::NewMatch: Play(kMap); break;
        }
    }
};

TEST_P(MusicFollowsTheMatch, WithAFadeIn) {
    Play(kMap);
    Wait(3.5);
    // Restart and NewMatch expect match music, which is already playing here. Stopping it first
    // means the event has to start it again.
    audio().StopMusic();
    Raise(GetParam().event);
    EXPECT_EQ(MusicIsHome(), GetParam().home) << music();
    EXPECT_EQ(MusicIsMatch(), !GetParam().home) << music();
    EXPECT_LT(audio().musicVolume(), 0.1f);  // starts from silence
    // The fade is sampled at three points: below 0.1 right after the event, between 0.1 and 0.8 at
    // 1.5 s, and exactly 0.8 at 3.5 s.
    Wait(1.5);
    EXPECT_GT(audio().musicVolume(), 0.1f);
    EXPECT_LT(audio().musicVolume(), kVolMusic);
    Wait(2);
    EXPECT_FLOAT_EQ(audio().musicVolume(), kVolMusic);
}

INSTANTIATE_TEST_SUITE_P(
    Events, MusicFollowsTheMatch,
    ::testing::Values(MusicCase{"End", MatchEvent::End, true}, MusicCase{"Cancel", MatchEvent::Cancel, true},
                      MusicCase{"Restart", MatchEvent::Restart, false}, MusicCase{"NewMatch", MatchEvent::NewMatch, false}),
    [](const auto& test) { return std::string(test.param.name); });

// A match can start while the home music still fades in (the first one comes a frame after the
// app starts): its music must still reach the full volume, and the tutorial's at once.
struct MidFadeCase {
    const char* name;
    Match::Types kind;
    // True when the match music must be at full volume as soon as the match starts, false when it
    // fades in from silence.
    bool atOnce;
};

void PrintTo(const MidFadeCase& c, std::ostream* os) { *os << c.name; }

class MatchDuringAFade : public AudioFixture, public ::testing::WithParamInterface<MidFadeCase> {};

TEST_P(MatchDuringAFade, ItsMusicStillReachesTheFullVolume) {
    scene.match->Cancel();
    Wait(0.5);
    // An ASSERT because the rest proves nothing unless a fade is running: half a second in, the
    // volume must still be under 0.72.
    ASSERT_LT(audio().musicVolume(), kVolMusic * 0.9f);  // the home music is fading in
    Play(kMap, GetParam().kind);
    EXPECT_TRUE(MusicIsMatch());
    if (GetParam().atOnce) {
        EXPECT_FLOAT_EQ(audio().musicVolume(), kVolMusic);
        // Either no fade object or one that has finished will do; an active one could still pull
        // the volume down.
        EXPECT_FALSE(module().twFade() && module().twFade()->IsActive());
    } else {
        EXPECT_LT(audio().musicVolume(), 0.1f);
    }
    // By now both the new fade and the interrupted home fade would be over, so a leftover of
    // either would show as a wrong final volume.
    Wait(3.5);
    EXPECT_FLOAT_EQ(audio().musicVolume(), kVolMusic);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MatchDuringAFade,
                         ::testing::Values(MidFadeCase{"Hotseat", Match::Types::Hotseat, false},
                                           MidFadeCase{"Tutorial", Match::Types::Tutorial, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace Tessil::Testing
