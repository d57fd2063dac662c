#pragma once
// Reading a file that came from outside the program (preferences, assets,
// scripts, maps) whole into memory, safely:
// - only a regular file is read: a FIFO, a device or a socket in its place
//   is refused at once instead of blocking the start or reading forever
//   (the file is opened without waiting, then checked);
// - a file larger than `maxBytes` is refused rather than loaded, and so is
//   one that grows past it while being read.
//
// Not here: writing (AtomicFile.h), text decoding, memory mapping.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Generous for anything the game reads; callers that know their files pass less.
inline constexpr size_t kDefaultMaxFileBytes = size_t{16} << 20;

// The file's bytes, verbatim. Null when it cannot be read; `error` then says why (empty for a
// file that does not exist).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error = nullptr,
                                         size_t maxBytes = kDefaultMaxFileBytes);

}  // namespace engine
