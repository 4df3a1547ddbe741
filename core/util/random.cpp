/*
 * Draws bytes from OpenSSL's generator and turns them into hexadecimal text, throwing rather than
 * returning anything weaker.
 */
#include "core/util/random.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace tikra {

std::vector<std::uint8_t> randomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // A zero count never calls the generator and gives an empty vector.
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    throw std::runtime_error("secure random generator failed");
  }
  return bytes;
}

std::string randomHex(std::size_t digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Each byte gives two digits, so an odd count takes one extra byte: 5 digits read 3 bytes and
  // the last low nibble is dropped.
  const auto bytes = randomBytes((digits + 1) / 2);
  std::string out;
  out.reserve(digits);
  for (std::uint8_t b : bytes) {
    out.push_back(kHex[b >> 4]);
    if (out.size() < digits) out.push_back(kHex[b & 0xF]);
  }
  return out;
}

}  // namespace tikra
