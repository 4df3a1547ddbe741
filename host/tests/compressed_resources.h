// A resource table built the way the embedding tool builds one: brotli streams keyed by path,
// for tests that serve resources without the real UI build.
#pragma once

#include <brotli/encode.h>

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/resources/resource_table.h"

namespace tikra::resources::testing {

class CompressedResources {
 public:
  CompressedResources(std::initializer_list<std::pair<std::string, std::string>> files) {
    for (const auto& [path, text] : files) {
      auto& bytes = storage_.emplace_back(BrotliEncoderMaxCompressedSize(text.size()) + 16);
      std::size_t size = bytes.size();
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                            reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                            bytes.data());
      paths_.push_back(path);
      entries_.push_back({paths_.back(), bytes.data(), size});
    }
    table_.emplace(entries_);
  }
  CompressedResources(const CompressedResources&) = delete;
  CompressedResources& operator=(const CompressedResources&) = delete;

  const ResourceTable& table() const { return *table_; }

 private:
  std::deque<std::vector<std::uint8_t>> storage_;
  std::deque<std::string> paths_;
  std::vector<EmbeddedResource> entries_;
  std::optional<ResourceTable> table_;  // views `entries_` once they are complete
};

}  // namespace tikra::resources::testing
