// The primitives every encrypted format of the program is built from, byte for byte what a
// standard Web Crypto implementation produces:
// - PBKDF2 with HMAC-SHA-256 over the UTF-8 bytes of a password;
// - AES-256-GCM with a fresh random 12-byte IV per seal, no additional data, the 16-byte tag
//   appended to the ciphertext;
// - the sealed value `{iv, ct}`, both standard base64.
// Iteration counts come from stored records and foreign files, so every count is checked against
// 1 … 10 000 000 before any work: a crafted count cannot hang the program.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/safety/secret.h"

namespace tikra::safety {

using Json = nlohmann::ordered_json;

inline constexpr double kMinIterations = 1;
inline constexpr double kMaxIterations = 10'000'000;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kIvBytes = 12;
inline constexpr std::size_t kKeyBytes = 32;

// A failure that is no wrong password: a count out of range, a library failure.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for a whole number within the bounds above.
bool iterationsAllowed(double iterations);

// `length` bytes derived from `password` and `salt`; CryptoError for a count out of range.
Secret pbkdf2Sha256(std::string_view password, std::string_view salt, double iterations,
                    std::size_t length = kKeyBytes);

// A sealed value, {iv, ct}, of `plain` under the 32-byte `key`.
Json sealText(const Secret& key, std::string_view plain);
// The plaintext of a sealed value's base64 `iv` and `ct`; nullopt for a wrong key, a damaged
// value or base64 that does not decode.
std::optional<std::string> openText(const Secret& key, std::string_view ivBase64,
                                    std::string_view ctBase64);
// `{iv, ct}` read from a JSON object (strings); nullopt for any other shape or a failed open.
std::optional<std::string> openSealed(const Secret& key, const Json& sealed);

// Compares in time that depends only on the lengths; different lengths compare unequal at once.
bool constantTimeEqual(std::string_view a, std::string_view b);

// Standard base64 of `count` fresh random bytes.
std::string randomBase64(std::size_t count);

}  // namespace tikra::safety
