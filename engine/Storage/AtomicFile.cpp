#include "engine/Storage/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Reason(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Closes on every way out of a function.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string TemporaryPrefix(const fs::path& file) { return file.filename().string() + ".tmp-"; }

fs::path FolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = FolderOf(file);
    const fs::path temporary =
        folder / (TemporaryPrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        ::unlink(temporary.c_str());
        return false;
    };

    Descriptor d{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (d.fd < 0) return fail(Reason("create temporary file"));
    if (!WriteAll(d.fd, bytes)) return fail(Reason("write"));
    // On the disk before the rename, or a crash could leave the new name on empty blocks.
    if (::fsync(d.fd) != 0) return fail(Reason("fsync"));
    if (::close(d.Release()) != 0) return fail(Reason("close"));
    if (::rename(temporary.c_str(), file.c_str()) != 0) return fail(Reason("rename"));

    // The rename itself lives in the folder; flush it too, so it survives a power cut.
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);  // the new file is in place; a failed flush here loses nothing now
    return true;
}

int RemoveStaleTemporaries(const fs::path& file) {
    const std::string prefix = TemporaryPrefix(file);
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : fs::directory_iterator(FolderOf(file), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // "<pid>-<n>" follows the prefix; a writer that still runs may be about to rename it.
        const std::string rest = name.substr(prefix.size());
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        std::error_code removeError;
        if (fs::remove(entry.path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace engine
