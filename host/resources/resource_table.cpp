/*
 * Serves embedded, Brotli-compressed resources by request path. serve normalises the path, tries
 * fallbacks in order through find, decompresses the first hit and pairs it with a content type
 * that contentTypeFor picks from the extension.
 */
#include "host/resources/resource_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tikra::resources {

namespace {

std::string decompress(const EmbeddedResource& resource) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) throw std::runtime_error("brotli decoder unavailable");
  std::string out;
  std::array<std::uint8_t, 64 * 1024> buffer{};
  const std::uint8_t* next_in = resource.data;
  std::size_t avail_in = resource.size;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each round lets the decoder fill the 64 KiB buffer at most once and appends what it produced;
  // the loop goes on while the decoder asks for more output room.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer.data();
    std::size_t avail_out = buffer.size();
    result =
        BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - avail_out);
  }
  BrotliDecoderDestroyInstance(state);
  // Truncated input ends with NEEDS_MORE_INPUT and bad data with ERROR; both leave the loop and
  // are reported as damage.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    throw std::runtime_error("embedded resource " + std::string(resource.path) + " is damaged");
  }
  return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const EmbeddedResource* ResourceTable::find(std::string_view key) const {
  const auto it = std::find_if(resources_.begin(), resources_.end(), [&](const auto& r) {
    // A stored path matches when it equals the key after dropping its first character: the key
    // "app.js" matches the stored "/app.js".
    return r.path.size() == key.size() + 1 && r.path.substr(1) == key;
  });
  return it == resources_.end() ? nullptr : &*it;
}

std::optional<Served> ResourceTable::serve(std::string_view requestPath) const {
  std::string path(requestPath);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  // An empty request or "/" serves index.html.
  if (path.empty()) path = "index.html";
  const EmbeddedResource* found = nullptr;
  for (const auto& candidate :
       {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if ((found = find(candidate))) break;
  }
  // Reached only when index.html itself is not embedded.
  if (!found) return std::nullopt;
  return Served{std::string(found->path), decompress(*found), contentTypeFor(found->path)};
}

std::string contentTypeFor(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".map", "application/json"},
  };
  // The first extension that matches the end of the path wins. The check is case-sensitive, so
  // "A.PNG" falls through to application/octet-stream.
  for (const auto& [extension, type] : kTypes) {
    if (endsWith(path, extension)) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace tikra::resources
