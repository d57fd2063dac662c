/*
 * Builds and checks expiring signed tokens and supplies the key that both sides share. Signing
 * joins the claims into one text and appends a MAC of it; verifying recomputes that MAC over the
 * decoded text before splitting it into fields, then checks audience and expiry. The functions
 * keep no state of their own, so a caller loads the key first and passes it to each call.
 */
#include "services/common/PlayerToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "services/common/Crypto.h"

namespace services {

namespace {

constexpr std::string_view kVersion = "1";
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kMaxTokenLength = 1024;

std::string Payload(const PlayerTokenClaims& claims) {
    return std::string(kVersion) + "|" + claims.audience + "|" + claims.playerId + "|" +
           std::to_string(claims.expiresAt);
}

// An empty result for a file that can't be opened lets LoadOrCreateTokenKey go on to create it; a
// file that opens but yields no bytes throws instead.
std::string ReadKeyFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat info {};
    // Any permission bit for group or others is taken away: 0644 & 077 is 044, so that file
    // becomes 0600.
    if (fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) fchmod(fd, 0600);
    char buffer[256];
    const ssize_t size = read(fd, buffer, sizeof buffer);
    close(fd);
    if (size <= 0) throw std::runtime_error("the token key file " + path + " is empty or unreadable");
    std::string key(buffer, static_cast<std::size_t>(size));
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    return key;
}

}  // namespace

std::string SignPlayerToken(std::string_view key, const PlayerTokenClaims& claims) {
    const std::string payload = Payload(claims);
    return Base64UrlEncode(payload) + "." + Base64UrlEncode(HmacSha256(key, payload));
}

std::optional<PlayerTokenClaims> VerifyPlayerToken(std::string_view key, std::string_view token,
                                                   std::string_view audience, std::int64_t now) {
    if (token.size() > kMaxTokenLength) return std::nullopt;
    const auto dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string payload, mac;
    if (!Base64UrlDecode(token.substr(0, dot), payload) || !Base64UrlDecode(token.substr(dot + 1), mac))
        return std::nullopt;
    if (!ConstantTimeEquals(mac, HmacSha256(key, payload))) return std::nullopt;

    // The signature holds, so the payload is ours; its form is still checked field by field.
    std::string_view rest = payload;
    std::string_view fields[4];
    for (int i = 0; i < 4; ++i) {
        const auto bar = rest.find('|');
        // A bar must follow each of the first three fields and not the fourth: "1|relay|ab12" is
        // refused at i = 2, a fifth field at i = 3.
        if ((bar == std::string_view::npos) != (i == 3)) return std::nullopt;
        fields[i] = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    if (fields[0] != kVersion || fields[1] != audience || fields[2].empty()) return std::nullopt;
    PlayerTokenClaims claims{std::string(fields[1]), std::string(fields[2]), 0};
    try {
        std::size_t used = 0;
        claims.expiresAt = std::stoll(std::string(fields[3]), &used);
        // stoll stops at the first character it can't use, so this refuses "1700x"; an empty or
        // overflowing number throws and is refused below.
        if (used != fields[3].size()) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    // The expiry second itself is too late: expiresAt 1000 passes at 999 and fails at 1000.
    if (claims.expiresAt <= now) return std::nullopt;
    return claims;
}

std::string LoadOrCreateTokenKey(const std::string& dataDir) {
    if (const char* setting = std::getenv("BACTERIA_TOKEN_KEY"); setting && *setting) {
        // A setting that is too short throws rather than falling back to the key file.
        if (std::strlen(setting) < 32) throw std::runtime_error("BACTERIA_TOKEN_KEY must be at least 32 characters");
        return setting;
    }
    const std::string path = dataDir + "/token.key";
    if (std::string key = ReadKeyFile(path); !key.empty()) return key;

    // O_EXCL: when two servers start at once, one makes the key and the other reads it.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return ReadKeyFile(path);
        throw std::runtime_error("cannot create the token key file " + path + ": " + std::strerror(errno));
    }
    const std::string key = RandomHex(kKeyBytes);
    const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    close(fd);
    if (!written) throw std::runtime_error("cannot write the token key file " + path);
    return key;
}

}  // namespace services
