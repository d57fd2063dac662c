#pragma once
// Passwords of the social network's accounts are kept only as a slow salted
// hash: PBKDF2-HMAC-SHA256 with 16 random bytes of salt, written as
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (hex). The iteration count travels
// with the hash, so raising it later leaves older hashes readable.
#include <string>
#include <string_view>

namespace services::social {

// Enough to make guessing from a stolen table slow; tests pass fewer.
inline constexpr int kPasswordIterations = 200000;

std::string HashPassword(std::string_view password, int iterations = kPasswordIterations);

// Whether password is the one stored; false for a stored text of another form.
bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace services::social
