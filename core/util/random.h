// Random values from the operating system's secure generator (OpenSSL's RAND_bytes).
// Used for identifiers, tokens and salts; throws std::runtime_error when the generator fails,
// because falling back to a weak source would silently weaken tokens and keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tikra {

std::vector<std::uint8_t> randomBytes(std::size_t count);

// `digits` lower-case hexadecimal digits.
std::string randomHex(std::size_t digits);

}  // namespace tikra
