// The app password: only a salted hash of it is stored (preference `tikranext-app-lock-v1`,
// store::kAppLockKey): {v: 1, iterations, salt, hash}, `hash` being 256 bits of PBKDF2-HMAC-SHA-256
// over the password. A record that does not parse, lacks a member, or carries a count out of range
// counts as absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/safety/crypto.h"

namespace tikra::safety {

inline constexpr double kAppLockIterations = 210000;
// Fewer characters (UTF-16 units) cannot be an app password.
inline constexpr std::size_t kAppPasswordMin = 4;

struct AppLockRecord {
  double iterations = kAppLockIterations;
  std::string salt;  // base64
  std::string hash;  // base64

  std::string toText() const;
};

std::optional<AppLockRecord> parseAppLock(std::string_view text);

// A new record for `password`; CryptoError "app-password-too-short".
AppLockRecord makeAppLock(std::string_view password, double iterations = kAppLockIterations);

// Derives with the record's salt and count and compares with its hash in constant time; a hash
// of another length is refused without comparing bytes.
bool verifyAppPassword(const AppLockRecord& record, std::string_view password);

}  // namespace tikra::safety
