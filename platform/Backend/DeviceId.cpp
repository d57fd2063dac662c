/*
 * Keeps one random id per data folder: a saved file of the right form is returned as it is, and
 * otherwise a new id is drawn, stored and returned. A failed store does not stop the return; it
 * only fills error, and the next run then draws a different id.
 */
#include "platform/Backend/DeviceId.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "engine/Storage/ReadFile.h"

namespace platform {

namespace {

constexpr size_t kIdBytes = 16;

std::string RandomHex() {
    unsigned char bytes[kIdBytes];
    size_t got = 0;
    while (got < kIdBytes) {
        // getrandom may deliver fewer bytes than asked for, so each pass requests only what is
        // still lacking, after those already in place.
        const ssize_t n = getrandom(bytes + got, kIdBytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < kIdBytes) {
        // No kernel randomness (a very old kernel or a sandbox): the library's device source.
        std::random_device device;
        // Bytes the kernel did deliver are kept; the cast takes the low eight bits of each draw.
        for (size_t i = got; i < kIdBytes; ++i) bytes[i] = static_cast<unsigned char>(device());
    }
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        // High half first: a byte of 0xa7 becomes "a7", so 16 bytes give the 32 digits IsDeviceId
        // expects.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// Written beside the target with mode 0600 from its creation, then renamed over it, so the id
// is never readable by others, not even for a moment, and never half written.
bool Store(const std::filesystem::path& file, const std::string& id, std::string* error) {
    // In the same folder as the target, since rename cannot cross file systems; the process id
    // keeps two running copies off each other's temporary.
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = id + "\n";
    // fsync comes before the rename, so the final name does not point at text that has yet to
    // reach the disk.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool IsDeviceId(const std::string& text) {
    if (text.size() != kIdBytes * 2) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir, std::string* error) {
    const std::filesystem::path file = dataDir / kDeviceIdFileName;
    if (std::optional<std::string> text = engine::ReadWholeFile(file, nullptr, 256)) {
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
        // Without its line end stripped, a file Store wrote would count 33 characters and be
        // rejected.
        if (IsDeviceId(*text)) return *text;
    }
    // A folder that cannot be made shows up as Store's failure to open its file, which is reported
    // there.
    std::error_code ignored;
    std::filesystem::create_directories(dataDir, ignored);
    const std::string id = RandomHex();
    Store(file, id, error);
    return id;
}

}  // namespace platform
