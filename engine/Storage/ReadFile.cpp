/*
 * Opens a file without waiting, checks what was opened, then reads it in blocks up to a size
 * limit. Every failure goes through one helper that fills in the reason and answers null; an empty
 * reason is kept for an absent file, and callers rely on that difference.
 */
#include "engine/Storage/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Uses errno, so it must be called before any other system call can change it.
std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// Closes the file on every return. Do not copy one, or both copies would close the same number.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error, size_t maxBytes) {
    const auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (d.fd < 0) {
        // No such file, or a path through something that is not a folder: the file is absent.
        return fail(errno == ENOENT || errno == ENOTDIR ? std::string() : Reason("open"));
    }
    struct stat info {};
    // Asks about the open descriptor, not the name, so the answer holds for the very file read
    // below even if the name is replaced meanwhile.
    if (::fstat(d.fd, &info) != 0) return fail(Reason("stat"));
    if (!S_ISREG(info.st_mode)) return fail(KindOf(info.st_mode));
    const auto tooLarge = [&] { return fail("larger than " + std::to_string(maxBytes) + " bytes"); };
    // Tested before the reserve, so a refused file costs no memory. Exactly maxBytes is still
    // accepted.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) return tooLarge();

    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(Reason("read"));
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();  // it grew while read
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace engine
