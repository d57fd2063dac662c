#pragma once
// Writes 16-bit mono PCM as a WAV file (the plain 44-byte RIFF header).
//
// Not here: reading, other sample formats, metadata chunks.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// False when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace sound
