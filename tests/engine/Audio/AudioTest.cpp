#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../Storage/TempFolder.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Engine.h"

namespace {

using engine::Audio;
using engine::Engine;
using engine::LogLevel;

// Sets an environment variable for the life of the object (SDL reads its driver choice there).
class ScopedEnv {
public:
    // Copies the old value into a string before setting the new one, because the pointer from
    // getenv may stop being valid once the variable changes.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // Puts back the state from before. A variable that was not set is removed rather than left
    // empty, which is why the old value is an optional. Nested objects undo their changes in the
    // right order, as the last one made is destroyed first.
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A square wave that starts at -height and changes sign every 50 samples. At a rate of 44100 one
// period of 100 samples gives 441 Hz. Its samples are all at full height, so the loudest one heard
// shows the volume directly.
std::vector<int16_t> Square(int frames, int16_t height) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = (i / 50) % 2 ? height : static_cast<int16_t>(-height);
    return samples;
}

// A minimal 16-bit PCM WAV file.
void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels) {
    // Binary mode keeps the samples from being altered as if they were line ends.
    std::ofstream out(path, std::ios::binary);
    // Writes the number's bytes as they lie in memory, which matches the WAV byte order on
    // little-endian machines.
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // samples holds the values of all channels interleaved, so its size needs no factor for the
    // channels.
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with its
    // header and 8 of the data chunk's header, 36 in all, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Collects an engine's log by kind; any level other than Error counts as info. The handler keeps a
// pointer to this object, so it must not be copied or moved. Make it before the first Get<Audio>,
// or the line about a missing device is lost.
struct Lines {
    std::vector<std::string> info, errors;
    explicit Lines(Engine& e) {
        e.log().printToStderr = false;
        e.log().OnMessage.Subscribe([this](LogLevel level, std::string text) {
            if (level == LogLevel::Error) errors.push_back(text);
            else info.push_back(text);
        });
    }
};

// The same behaviour with a device (the tests' dummy driver) and without one.
class EitherDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(EitherDevice, ClipsLoadPlaysSucceedAndAreAnnouncedUnknownClipsFail) {
    ScopedEnv driver("SDL_AUDIODRIVER", GetParam());
    test_support::TempFolder temp;
    auto e = Engine::CreateManual();
    Lines lines(*e);
    Audio& audio = e->Get<Audio>();
    const bool expectDevice = std::string(GetParam()) == "dummy";
    EXPECT_EQ(audio.deviceOpen(), expectDevice);
    EXPECT_EQ(lines.info.size(), expectDevice ? 0u : 1u);  // one line says why it is silent

    // 2205 samples at 22050 a second are 0.1 s.
    ASSERT_TRUE(audio.LoadClipFromMemory("click", Square(2205, 8000), 22050));
    EXPECT_FLOAT_EQ(audio.ClipLength("click"), 0.1f);
    WriteWav((temp / "theme.wav").string(), Square(44100, 4000), 44100, 2);
    ASSERT_TRUE(audio.LoadClip("theme", (temp / "theme.wav").string()));
    EXPECT_FLOAT_EQ(audio.ClipLength("theme"), 0.5f);  // 44100 samples in two channels
    EXPECT_TRUE(audio.HasClip("theme"));

    std::vector<std::string> announced;
    audio.OnPlayed.Subscribe([&](const std::string& name) { announced.push_back(name); });
    EXPECT_TRUE(audio.PlayOneShot("click"));
    EXPECT_TRUE(audio.PlayOneShot("click", 0.2f));
    EXPECT_TRUE(audio.PlayMusic("theme"));
    EXPECT_EQ(audio.currentMusic(), "theme");
    EXPECT_FALSE(audio.PlayOneShot("missing"));
    EXPECT_FALSE(audio.PlayMusic("missing"));
    // A failed PlayMusic leaves the music that was playing in place instead of stopping it.
    EXPECT_EQ(audio.currentMusic(), "theme");
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(audio.PlayOneShot("click"));  // more than there are channels
    audio.StopMusic();
    EXPECT_EQ(audio.currentMusic(), "");
    // Two clicks, the theme and the 40 clicks of the loop; the two plays of a missing clip are not
    // announced. Without a device the count is the same.
    EXPECT_EQ(announced.size(), 43u);
    EXPECT_EQ(announced[2], "theme");
    EXPECT_EQ(audio.playedLog, announced);

    // Reloading a name replaces the clip, even while it plays.
    ASSERT_TRUE(audio.LoadClipFromMemory("click", Square(4410, 100), 44100));
    // 4410 samples at 44100 are 0.1 s again. Had the first clip's rate been kept, the length would
    // be 0.2.
    EXPECT_FLOAT_EQ(audio.ClipLength("click"), 0.1f);
    EXPECT_TRUE(audio.PlayOneShot("click"));
    EXPECT_TRUE(lines.errors.empty());
}

// Covers a damaged file, an absent file, no samples, a rate of 0 and an empty name. Each one must
// log exactly one error, with or without a device.
TEST_P(EitherDevice, BadClipsAreRefusedWithAnError) {
    ScopedEnv driver("SDL_AUDIODRIVER", GetParam());
    test_support::TempFolder temp;
    auto e = Engine::CreateManual();
    Lines lines(*e);
    Audio& audio = e->Get<Audio>();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before LoadClip opens the file.
    std::ofstream(temp / "broken.wav") << "RIFF but not really a wave file";
    EXPECT_FALSE(audio.LoadClip("broken", (temp / "broken.wav").string()));
    EXPECT_FALSE(audio.LoadClip("absent", (temp / "absent.wav").string()));
    EXPECT_FALSE(audio.LoadClipFromMemory("empty", {}, 44100));
    EXPECT_FALSE(audio.LoadClipFromMemory("rate", Square(10, 1), 0));
    EXPECT_FALSE(audio.LoadClipFromMemory("", Square(10, 1), 44100));
    EXPECT_EQ(lines.errors.size(), 5u);
    EXPECT_FALSE(audio.HasClip("broken"));
    EXPECT_FALSE(audio.HasClip("empty"));
}

// SDL has no driver of the second name, so opening the device fails and Audio takes its silent
// path.
INSTANTIATE_TEST_SUITE_P(Audio, EitherDevice, ::testing::Values("dummy", "no-such-driver"));

TEST(Audio, ASecondEngineAtTheSameTimeStaysSilentButWorks) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto first = Engine::CreateManual();
    auto second = Engine::CreateManual();
    Lines lines(*second);
    // The first engine must ask for its Audio before the second does, as the device goes to
    // whichever comes first.
    EXPECT_TRUE(first->Get<Audio>().deviceOpen());
    Audio& silent = second->Get<Audio>();
    EXPECT_FALSE(silent.deviceOpen());
    ASSERT_EQ(lines.info.size(), 1u);
    EXPECT_NE(lines.info[0].find("another engine"), std::string::npos) << lines.info[0];
    ASSERT_TRUE(silent.LoadClipFromMemory("a", Square(100, 1), 44100));
    EXPECT_TRUE(silent.PlayOneShot("a"));
    // Destroying the engine gives up the device. The second engine is still alive here, so its
    // silent Audio must not hold on to it.
    first.reset();
    EXPECT_TRUE(Engine::CreateManual()->Get<Audio>().deviceOpen());  // free again once the first is gone
}

// The disk driver writes what the device would play into a file: the clip must be in it, at the
// volume asked for. (Real time passes: the driver writes at the pace of a sound card.)
TEST(Audio, WhatIsPlayedReachesTheDeviceAtTheVolumeSet) {
    test_support::TempFolder temp;
    for (float volume : {1.0f, 0.0f}) {
        SCOPED_TRACE("effects volume " + std::to_string(volume));
        const std::string output = (temp / ("out-" + std::to_string(volume) + ".raw")).string();
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", output.c_str());
            auto e = Engine::CreateManual();
            e->log().printToStderr = false;
            Audio& audio = e->Get<Audio>();
            ASSERT_TRUE(audio.deviceOpen());
            audio.SetSfxVolume(volume);
            ASSERT_TRUE(audio.LoadClipFromMemory("beep", Square(4410, 12000), 44100));
            audio.PlayOneShot("beep");
            // The device writes at the pace of a sound card, however busy the machine: wait for
            // the file to hold twice the beep in stereo 16-bit frames, plus what stdio may still
            // buffer, rather than for a time. The limit is only a safety net.
            const std::uintmax_t enough = 2 * 4410 * 2 * sizeof(int16_t) * 2 + 8192;
            std::error_code error;
            for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                 std::filesystem::file_size(output, error) < enough || error;) {
                ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the device wrote nothing more";
                std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the poll, not the wait
            }
        }
        std::ifstream in(output, std::ios::binary);
        std::vector<int16_t> mixed;
        for (int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) mixed.push_back(sample);
        ASSERT_GT(mixed.size(), 4410u);
        int loudest = 0;
        for (int16_t s : mixed) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        if (volume > 0) EXPECT_GT(loudest, 6000);
        else EXPECT_EQ(loudest, 0);
    }
}

}  // namespace
