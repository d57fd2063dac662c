/*
 * Wraps OpenSSL's random generator, SHA-256, HMAC and constant-time comparison, and converts bytes
 * to hex and to and from base64url. A failing generator or hash throws, whereas text that cannot
 * be decoded is reported by a false return.
 */
#include "services/common/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace services {

namespace {

std::string ToHex(const unsigned char* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

void FillRandom(unsigned char* data, std::size_t size) {
    // RAND_bytes returns 1 only on success. Throwing keeps a buffer that was not filled from being
    // used as a secret.
    if (RAND_bytes(data, static_cast<int>(size)) != 1) throw std::runtime_error("the random generator failed");
}

// A character's position is its 6-bit value, for encoding and decoding alike, so reordering would
// break text encoded earlier.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string RandomHex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    FillRandom(bytes.data(), bytes.size());
    return ToHex(bytes.data(), bytes.size());
}

// With a bound of 10 and 32-bit unsigned, limit is 4294967290, a multiple of 10, so each remainder
// is equally likely and only the top six values are drawn again. Bounds of 0 and 1 return early,
// which also avoids a division by zero.
unsigned RandomBelow(unsigned bound) {
    if (bound <= 1) return 0;
    // Rejects the top values that would make the low results likelier than the high ones.
    const unsigned limit = ~0u - (~0u % bound);
    unsigned value = 0;
    do FillRandom(reinterpret_cast<unsigned char*>(&value), sizeof value);
    while (value >= limit);
    return value % bound;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return ToHex(digest, size);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size))
        throw std::runtime_error("HMAC-SHA256 failed");
    // The size is passed explicitly because a raw MAC may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(mac), size);
}

std::string Base64UrlEncode(std::string_view bytes) {
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Older bits may shift out of the top, since only the lowest bits are still waiting to be
        // written.
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kAlphabet[(buffer >> bits) & 63];
        }
    }
    // Pads the last 2 or 4 bits with zeros on the right: the single byte 0x4D gives 19 and then
    // 16, written as "TQ".
    if (bits > 0) text += kAlphabet[(buffer << (6 - bits)) & 63];
    return text;
}

// Clears bytes before reading, so text must not be a view into it. After a false return it holds
// what was decoded before the bad character.
bool Base64UrlDecode(std::string_view text, std::string& bytes) {
    bytes.clear();
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // The length of 64 leaves out the array's terminating zero, so a zero character is
        // refused, as is "=" padding.
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        if (!at) return false;
        buffer = (buffer << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 255);
        }
    }
    return true;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same count from both sides, so the sizes must match first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace services
