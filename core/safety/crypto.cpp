/*
 * Implements the crypto primitives over OpenSSL's EVP interface: PBKDF2-HMAC-SHA-256 derivation,
 * AES-256-GCM sealing into base64 {iv, ct}, and the matching open. Each cipher call gets its own
 * context, which the unique_ptr frees on every path, including the throws. Sealing failures throw
 * CryptoError, but any opening failure comes back as nullopt, so callers cannot tell a wrong key
 * from a damaged value.
 */
#include "core/safety/crypto.h"

#include <openssl/evp.h>

#include <cmath>
#include <memory>

#include "core/util/base64.h"
#include "core/util/random.h"

namespace tikra::safety {
namespace {

// The GCM tag length. The tag sits at the end of every `ct`, so a decoded ct shorter than this
// cannot be a sealed value.
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newCipherContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw CryptoError("cipher context could not be created");
  return context;
}

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

}  // namespace

bool iterationsAllowed(double iterations) {
  return std::isfinite(iterations) && std::floor(iterations) == iterations &&
         iterations >= kMinIterations && iterations <= kMaxIterations;
}

Secret pbkdf2Sha256(std::string_view password, std::string_view salt, double iterations,
                    std::size_t length) {
  // Checked before the int casts below, so a count such as 1e12 or 2.5 never reaches OpenSSL.
  if (!iterationsAllowed(iterations)) throw CryptoError("iteration count out of range");
  std::string out(length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), bytes(salt),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(length), bytes(out)) != 1) {
    throw CryptoError("key derivation failed");
  }
  return Secret(std::move(out));
}

Json sealText(const Secret& key, std::string_view plain) {
  if (key.size() != kKeyBytes) throw CryptoError("key of the wrong length");
  const auto ivBytes = randomBytes(kIvBytes);
  const std::string iv(ivBytes.begin(), ivBytes.end());
  auto context = newCipherContext();
  // Room for the ciphertext, which in GCM is as long as the plaintext, plus the tag written after
  // it; 100 plain bytes make 116.
  std::string out(plain.size() + kTagBytes, '\0');
  int written = 0;
  int last = 0;
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key.view()), bytes(iv)) != 1 ||
      EVP_EncryptUpdate(context.get(), bytes(out), &written, bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), bytes(out) + written, &last) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                          bytes(out) + written + last) != 1) {
    throw CryptoError("encryption failed");
  }
  // Trims to what the cipher reported plus the tag. In GCM, written + last equals the plain size,
  // so the 116 bytes of the example stay 116.
  out.resize(static_cast<std::size_t>(written + last) + kTagBytes);
  return Json{{"iv", toBase64(iv)}, {"ct", toBase64(out)}};
}

std::optional<std::string> openText(const Secret& key, std::string_view ivBase64,
                                    std::string_view ctBase64) {
  const auto iv = fromBase64(ivBase64);
  const auto sealed = fromBase64(ctBase64);
  // The IV only has to decode to at least one byte; its actual length is passed to the cipher
  // rather than assumed to be 12.
  if (!iv || !sealed || key.size() != kKeyBytes || iv->empty() ||
      sealed->size() < static_cast<std::size_t>(kTagBytes)) {
    return std::nullopt;
  }
  const auto bodySize = sealed->size() - kTagBytes;
  // The last 16 bytes are the tag; only the bytes before them are decrypted.
  std::string tag = sealed->substr(bodySize);
  auto context = newCipherContext();
  std::string out(bodySize, '\0');
  int written = 0;
  int last = 0;
  // The tag is set before the Final call, which is where GCM verifies it. A wrong key or an
  // altered byte fails there and yields nullopt.
  const bool opened =
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv->size()),
                          nullptr) == 1 &&
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key.view()), bytes(*iv)) == 1 &&
      EVP_DecryptUpdate(context.get(), bytes(out), &written, bytes(*sealed),
                        static_cast<int>(bodySize)) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(context.get(), bytes(out) + written, &last) == 1;
  if (!opened) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

std::optional<std::string> openSealed(const Secret& key, const Json& sealed) {
  if (!sealed.is_object()) return std::nullopt;
  const auto iv = sealed.find("iv");
  const auto ct = sealed.find("ct");
  if (iv == sealed.end() || ct == sealed.end() || !iv->is_string() || !ct->is_string()) {
    return std::nullopt;
  }
  return openText(key, iv->get_ref<const std::string&>(), ct->get_ref<const std::string&>());
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // Every byte difference is OR-ed in with no early exit, so for equal sizes the loop always runs
  // the full length.
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

// The drawn bytes are kept only as base64. createDataKey uses this for its salt.
std::string randomBase64(std::size_t count) {
  const auto drawn = randomBytes(count);
  return toBase64(std::string(drawn.begin(), drawn.end()));
}

}  // namespace tikra::safety
