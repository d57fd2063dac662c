/*
 * Turns a password into one line of text that carries all that is needed to check it later, and
 * checks a password against such a line. HashPassword draws a new salt, runs Derive and joins the
 * parts with "$"; VerifyPassword splits the line, tests its parts and runs Derive again with the
 * salt and count found there. The two share no state, so they must agree on the order of the parts
 * and on lowercase hex.
 */
#include "services/social/PasswordHash.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

#include "services/common/Crypto.h"

namespace services::social {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Bounds on a stored count, so a damaged row can neither skip the work nor stall a request.
constexpr long kMinIterations = 1;
constexpr long kMaxIterations = 10000000;

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Reads only the lowercase digits that Hex writes: "0f" gives the byte 15, while "0F" or an odd
// length gives false. After false, bytes may hold part of a result.
bool FromHex(std::string_view text, std::string& bytes) {
    if (text.size() % 2) return false;
    bytes.clear();
    const auto value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

std::string Derive(std::string_view password, std::string_view salt, int iterations) {
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                          EVP_sha256(), kHashBytes, out) != 1)
        throw std::runtime_error("the password hash could not be computed");
    return Hex(out, kHashBytes);
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
    std::string salt;
    FromHex(RandomHex(kSaltBytes), salt);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" +
           Hex(reinterpret_cast<const unsigned char*>(salt.data()), salt.size()) + "$" + Derive(password, salt, iterations);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = stored.find('$', start);
        // For the last part end is npos, and substr cuts the oversized length down to what is left
        // of the text.
        parts.push_back(stored.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    long iterations = 0;
    for (char c : parts[1]) {
        // The bound is tested before each multiplication, so the count gets no higher than
        // 10000000 * 10 + 9, which fits a 32-bit long. An empty part leaves 0, which the range
        // check below refuses.
        if (c < '0' || c > '9' || iterations > kMaxIterations) return false;
        iterations = iterations * 10 + (c - '0');
    }
    if (iterations < kMinIterations || iterations > kMaxIterations) return false;
    std::string salt, hash;
    if (!FromHex(parts[2], salt) || !FromHex(parts[3], hash) || hash.size() != kHashBytes) return false;
    // Both texts are lowercase hex here, because FromHex has refused other digits, so equal hashes
    // have equal texts.
    return ConstantTimeEquals(Derive(password, salt, static_cast<int>(iterations)), parts[3]);
}

}  // namespace services::social
