#pragma once
// Crash-safe whole-file writes (reads: ReadFile.h).
//
// WriteFileAtomically writes a temporary file beside the target
// ("<name>.tmp-<pid>-<n>"), flushes it to the disk, renames it over the
// target and flushes the folder, so a reader (or the next run, after a
// crash or a kill at any moment) finds either the old file or the new one,
// never a mix or a half. A leftover temporary file is only ever a stray
// file beside the target; RemoveStaleTemporaries sweeps those whose writer
// is gone.
//
// Not here: locking between processes (one writer per file is assumed),
// appending, partial updates.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False, with the reason in `error`, when any step failed; the target is then unchanged.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Deletes "<name>.tmp-<pid>-*" beside `file` whose process no longer runs. Answers how many went.
int RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace engine
