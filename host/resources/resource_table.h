// The UI build, compiled into the executable: brotli-compressed resources keyed by absolute
// path ("/index.html", "/assets/…"), decompressed when served.
// Lookup order for a request path: the path, path + ".html", path + "/index.html", then
// "index.html", so every unknown route yields the start page and the page handles its own
// routes. Only when not even "index.html" exists is the answer "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tikra::resources {

struct EmbeddedResource {
  std::string_view path;
  const std::uint8_t* data;  // brotli stream
  std::size_t size;
};

struct Served {
  std::string path;  // the table key that answered
  std::string body;
  std::string contentType;
};

class ResourceTable {
 public:
  explicit ResourceTable(std::span<const EmbeddedResource> resources) : resources_(resources) {}

  // `requestPath` is the URL path without query or fragment.
  std::optional<Served> serve(std::string_view requestPath) const;

 private:
  const EmbeddedResource* find(std::string_view key) const;

  std::span<const EmbeddedResource> resources_;
};

// The table compiled from the UI build.
const ResourceTable& embeddedResources();

std::string contentTypeFor(std::string_view path);

}  // namespace tikra::resources
