/*
 * Serves the files of one directory by key and tells clients the address of a key. The operation
 * and the route open files through the same function, so an address is given only for a key that
 * could be served at that moment. A refusal travels as an empty optional, which the operation
 * turns into an ApiError and the route into a 404 body it builds itself.
 */
#include "services/backend/Content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "services/common/Crypto.h"
#include "services/common/ServerLog.h"

namespace services::backend {

namespace {

constexpr std::size_t kMaxKeyLength = 128;

// The file's size when it is a regular file that may be served, else nullopt; fd stays open on success.
std::optional<std::size_t> OpenContent(const std::string& dir, std::string_view key, int& fd) {
    // With an empty directory the path would start at the filesystem root, "/a.png" for the key
    // "a.png", so nothing is served then. The key is checked before it becomes part of a path.
    if (dir.empty() || ContentKeyProblem(key)) return std::nullopt;
    const std::string path = dir + "/" + std::string(key);
    // O_NONBLOCK: a FIFO put in a picture's place must not hold a request thread.
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // Inspects the open descriptor rather than the path, so the file checked is the file read even
    // if the name is replaced in between. The negative test must precede the cast to an unsigned
    // size.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) > kMaxContentBytes) {
        close(fd);
        fd = -1;
        return std::nullopt;
    }
    return static_cast<std::size_t>(info.st_size);
}

nlohmann::json GetContentDownloadUrl(Call& call, soci::session&) {
    const std::string key = RequireString(call.body, "key", kMaxKeyLength);
    if (const auto problem = ContentKeyProblem(key)) throw ApiError(ErrorCode::InvalidRequest, "field \"key\": " + *problem);
    // Opened only to learn whether the key can be served, and closed again unread.
    int fd = -1;
    if (!OpenContent(call.settings.contentDir, key, fd)) throw ApiError(ErrorCode::ContentNotFound, "no content has this key");
    close(fd);
    // The characters a key may hold need no escaping in a URL.
    return {{"url", call.origin + "/content/" + key}};
}

}  // namespace

std::optional<std::string> ContentKeyProblem(std::string_view key) {
    const bool allowed = std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
    // The empty test comes first because front() needs at least one character. "a.png" passes,
    // ".png" does not.
    if (key.empty() || key.size() > kMaxKeyLength || !allowed || !std::isalnum(static_cast<unsigned char>(key.front())))
        return "a content key is a file name of 1 to 128 letters, digits, \".\", \"_\" and \"-\", starting with a letter "
               "or digit";
    return std::nullopt;
}

std::optional<std::string> ReadContent(const std::string& dir, std::string_view key) {
    int fd = -1;
    const auto size = OpenContent(dir, key, fd);
    if (!size) return std::nullopt;
    std::string bytes(*size, '\0');
    std::size_t done = 0;
    // One read may return less than asked: if 4096 of 10000 bytes arrive, the next call asks for
    // the remaining 5904 at offset 4096. An interrupted read is repeated; end of file or another
    // error ends the loop.
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    close(fd);
    // A file that shrank while it was read is served as it is now, not padded.
    bytes.resize(done);
    return bytes;
}

// Only the text after the last dot counts, in any case: "hat.old.PNG" is image/png, and a key
// without a dot is plain bytes.
std::string ContentType(std::string_view key) {
    const auto dot = key.rfind('.');
    std::string extension(dot == std::string_view::npos ? "" : key.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == "png") return "image/png";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "json") return "application/json";
    return "application/octet-stream";
}

void InstallContentRoute(HttpRoutes& routes, const BackendSettings& settings) {
    // Copied into the handler, which runs long after this call and so must not hold a reference to
    // settings.
    const std::string dir = settings.contentDir;
    routes.GetUnder("/content/", [dir](const HttpRequest& request, HttpResponse& response) {
        const std::string key = request.matches[1];
        auto bytes = ReadContent(dir, key);
        if (!bytes) {
            // The same id goes into the log line and the answer, so a client's report can be
            // matched to the log.
            const std::string requestId = RandomHex(8);
            LogWarning("request " + requestId + " content refused: ContentNotFound");
            const nlohmann::json error = {
                {"error",
                 {{"code", static_cast<int>(ErrorCode::ContentNotFound)},
                  {"name", NameOf(ErrorCode::ContentNotFound)},
                  {"message", "no content has this key"}}},
                {"requestId", requestId}};
            response.status = 404;
            response.SetContent(error.dump(), "application/json");
            return;
        }
        // Pictures change only when an operator replaces them; an hour's caching spares the server.
        response.SetHeader("Cache-Control", "public, max-age=3600");
        response.SetContent(std::move(*bytes), ContentType(key));
    });
}

void AddContentOperations(OperationTable& table) {
    table[op::GetContentDownloadUrl] = {true, Access::Read, GetContentDownloadUrl};
}

}  // namespace services::backend
