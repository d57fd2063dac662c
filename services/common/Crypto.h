#pragma once
// The few cryptographic pieces the services need, all from OpenSSL: random
// secrets, hashes for storing secrets, HMAC for signing tokens.
#include <cstddef>
#include <string>
#include <string_view>

namespace services {

// count bytes from the operating system's generator, as lower-case hex. Throws
// std::runtime_error when the generator fails (nothing weaker stands in for it).
std::string RandomHex(std::size_t count);

// A uniform number in [0, bound), from the same generator.
unsigned RandomBelow(unsigned bound);

// SHA-256 of text, as lower-case hex.
std::string Sha256Hex(std::string_view text);

// HMAC-SHA256 of message under key, as 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view message);

// URL-safe base64 without padding, and its reverse (false on a character outside the alphabet).
std::string Base64UrlEncode(std::string_view bytes);
bool Base64UrlDecode(std::string_view text, std::string& bytes);

// Compares in a time that does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace services
