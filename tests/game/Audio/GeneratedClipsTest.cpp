// The build's synthesised clips: every name the game plays is there, loads, is audible, and is
// as long as its use allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Audio/AudioFixture.h"

namespace Tessil::Testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSounds{
    "Click",    "PieceClick1_1", "PieceClick1_2", "PieceClick1_3", "PieceClick2_1", "PieceClick2_2", "PieceClick2_3",
    "EnemyPop1", "EnemyPop2",    "EnemyPop3",     "EnemyPop4",     "GameFound",     "TimerWarnTick", "Hello",
    "Laugh",    "Cry",           "Angry",         "Think",         "ThumbsUp",      "Message",       "Win",
    "Lose",     "Purchase",      "ChatMessage",   "Online",        "Squeeze1",      "Squeeze2",      "SqueezeRage"};
const std::vector<std::string> kMusic{"m1", "m2", "g1", "g2"};

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads the format and data chunks of a PCM WAV file; an empty result for anything else.
Wav ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4)) return wav;
    const auto u16 = [&](size_t at) { return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8); };
    const auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at)) | static_cast<size_t>(u16(at + 2)) << 16; };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) break;
        if (!std::memcmp(bytes.data() + at, "fmt ", 4) && size >= 16) {
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            wav.bits = u16(body + 14);
        } else if (!std::memcmp(bytes.data() + at, "data", 4)) {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * 2);
        }
        at = body + size + (size & 1);
    }
    return wav;
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

fs::path Generated(const std::string& folder, const std::string& name) {
    return fs::path(BACTERIA_GENERATED_ASSETS_DIR) / "Audio" / folder / (name + ".wav");
}

struct ClipCase {
    std::string folder;
    std::string name;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.folder << "/" << c.name; }

std::vector<ClipCase> AllClips() {
    std::vector<ClipCase> cases;
    for (const auto& n : kSounds) cases.push_back({"Sounds", n});
    for (const auto& n : kMusic) cases.push_back({"Music", n});
    return cases;
}

class GeneratedClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GeneratedClip, IsAudibleMonoSixteenBitOfAFittingLength) {
    const auto& c = GetParam();
    const Wav wav = ReadWav(Generated(c.folder, c.name));
    ASSERT_FALSE(wav.samples.empty()) << Generated(c.folder, c.name);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.rate, 22050);
    EXPECT_GT(Peak(wav.samples), 8000);  // well above silence
    EXPECT_LT(Peak(wav.samples), 32767);  // and never clipped
    const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
    if (c.folder == "Sounds") {
        EXPECT_LT(seconds, 2.0);
        // It dies away rather than stopping mid-sound: the last 5 ms are near silence.
        EXPECT_LT(Peak({wav.samples.end() - 110, wav.samples.end()}), 2000);
    } else {
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
        // A seamless loop: the end runs on into the start without a jump.
        EXPECT_LT(std::abs(wav.samples.back() - wav.samples.front()), 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(All, GeneratedClip, ::testing::ValuesIn(AllClips()),
                         [](const auto& test) { return test.param.folder + "_" + test.param.name; });

// Loaded through the game's own path: the generated assets folder, Resources and the engine.
using GeneratedClipsInTheGame = AudioFixture;

TEST_F(GeneratedClipsInTheGame, EveryClipIsLoadedAtStart) {
    for (const auto& name : kSounds) {
        EXPECT_TRUE(module().dictSounds().count(name)) << name;
        EXPECT_GT(audio().ClipLength(name), 0.03f) << name;
    }
    for (const auto& name : kMusic) EXPECT_TRUE(module().dictMusic().count(name)) << name;
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Tessil::Testing
