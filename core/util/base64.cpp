#include "core/util/base64.h"

#include <openssl/evp.h>

namespace tikra {

std::string toBase64(std::string_view bytes) {
  // EVP_EncodeBlock takes an int length: large inputs go in pieces of whole 3-byte groups.
  constexpr std::size_t kPiece = 3 * (1 << 20);
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::string chunk;
  while (!bytes.empty()) {
    const auto piece = bytes.substr(0, kPiece);
    chunk.resize((piece.size() + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(chunk.data()),
                                        reinterpret_cast<const unsigned char*>(piece.data()),
                                        static_cast<int>(piece.size()));
    out.append(chunk.data(), static_cast<std::size_t>(written));
    bytes.remove_prefix(piece.size());
  }
  return out;
}

}  // namespace tikra
