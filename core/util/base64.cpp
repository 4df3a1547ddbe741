/*
 * Converts between bytes and standard padded base64. Encoding hands pieces of the input to
 * OpenSSL's EVP_EncodeBlock and joins the results. Decoding is a hand-written loop over
 * 4-character groups that rejects any character outside the alphabet and any misplaced padding.
 */
#include "core/util/base64.h"

#include <openssl/evp.h>

#include <cstdint>

namespace tikra {

std::string toBase64(std::string_view bytes) {
  // EVP_EncodeBlock takes an int length: large inputs go in pieces of whole 3-byte groups.
  constexpr std::size_t kPiece = 3 * (1 << 20);
  std::string out;
  // Four characters for each started 3-byte group: 10 bytes give (10 + 2) / 3 * 4 = 16 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::string chunk;
  while (!bytes.empty()) {
    // kPiece is a whole number of 3-byte groups, so only the final piece can produce '=' padding
    // and the joined pieces read as one encoding.
    const auto piece = bytes.substr(0, kPiece);
    // The extra byte holds the NUL that EVP_EncodeBlock writes after its output; only `written`
    // characters are appended below.
    chunk.resize((piece.size() + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(chunk.data()),
                                        reinterpret_cast<const unsigned char*>(piece.data()),
                                        static_cast<int>(piece.size()));
    out.append(chunk.data(), static_cast<std::size_t>(written));
    bytes.remove_prefix(piece.size());
  }
  return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
  // Text whose length is not a multiple of 4 is rejected, and empty text decodes to an empty
  // string.
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    // Padding is counted only in the final group. An '=' anywhere else reaches value() below, gets
    // -1 and fails. For example, "QQ==" has padding 2.
    const auto padding = last ? (text[at + 3] == '=') + (text[at + 2] == '=') : 0;
    // A group such as "ab=c" has padding 1 with the '=' third rather than fourth, so it is
    // rejected.
    if (padding == 1 && text[at + 2] == '=') return std::nullopt;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      // Padded positions add zero bits, so the group still holds 24 bits.
      const auto digit = i >= 4 - static_cast<std::size_t>(padding) ? 0 : value(text[at + i]);
      if (digit < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(digit);
    }
    // For "QQ==", 'Q' is 16 and the group is 16 << 18 = 0x400000, which gives the single byte
    // 0x40. Each padding character drops one trailing byte.
    out.push_back(static_cast<char>(group >> 16));
    if (padding < 2) out.push_back(static_cast<char>(group >> 8 & 0xFF));
    if (padding < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

}  // namespace tikra
