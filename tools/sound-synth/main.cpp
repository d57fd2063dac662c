// sound-synth OUTDIR [--quiet]: writes every sound effect to OUTDIR/Audio/Sounds/<name>.wav and every
// music loop to OUTDIR/Audio/Music/<name>.wav (16-bit mono, 22050 Hz). The build runs it, so
// the game ships no recorded audio. Prints one line per file with its length, unless --quiet.
#include <cstdio>
#include <filesystem>
#include <string>

#include "sound-synth/Effects.h"
#include "sound-synth/Music.h"
#include "sound-synth/Wav.h"

namespace fs = std::filesystem;

namespace {

bool quiet = false;

bool Write(const fs::path& folder, const std::string& name, const sound::Buffer& buffer, float peak) {
    const fs::path file = folder / (name + ".wav");
    if (!sound::WriteWav(file.string(), sound::ToPcm(buffer, peak), sound::kRate)) {
        std::fprintf(stderr, "sound-synth: cannot write %s\n", file.c_str());
        return false;
    }
    if (!quiet) std::printf("%-16s %6.2f s\n", name.c_str(), static_cast<double>(buffer.seconds()));
    return true;
}

}  // namespace

constexpr const char* kUsage =
    "usage: sound-synth OUTDIR [--quiet]\n"
    "       sound-synth --help | -h\n"
    "  writes every sound effect to OUTDIR/Audio/Sounds and every music loop to OUTDIR/Audio/Music\n"
    "  --quiet          prints nothing when all went well (else one line per file)\n";

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    quiet = argc == 3 && std::string(argv[2]) == "--quiet";
    // An option is never taken for the folder.
    if ((argc != 2 && !quiet) || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path sounds = fs::path(argv[1]) / "Audio" / "Sounds";
    const fs::path music = fs::path(argv[1]) / "Audio" / "Music";
    std::error_code ec;
    fs::create_directories(sounds, ec);
    fs::create_directories(music, ec);

    bool ok = true;
    for (const auto& effect : sound::Effects()) ok = Write(sounds, effect.name, effect.make(), effect.level) && ok;
    for (const auto& track : sound::Tracks()) ok = Write(music, track.name, sound::Render(track), 0.7f) && ok;
    return ok ? 0 : 1;
}
