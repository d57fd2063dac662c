/*
 * Streams header and samples through two helpers that emit the lowest byte first, so the file is
 * little-endian on any host.
 */
#include "sound-synth/Wav.h"

#include <fstream>

namespace sound {

namespace {

// For example, 22050 is 0x5622 and goes out as 22 56 00 00.
void Put32(std::ofstream& out, uint32_t v) {
    const char bytes[] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.write(bytes, 4);
}
void Put16(std::ofstream& out, uint16_t v) {
    const char bytes[] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(bytes, 2);
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);  // size of the format chunk
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * 2);  // bytes a second
    Put16(out, 2);   // bytes a frame
    Put16(out, 16);  // bits a sample
    out.write("data", 4);
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    // Stream errors stick, so this one check after flushing also reports an earlier failed write.
    return static_cast<bool>(out.flush());
}

}  // namespace sound
