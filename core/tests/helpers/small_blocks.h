// A TextSource that hands its text over a few bytes at a time, so that tokens and values
// straddle the blocks, as they do when a large value is read from the database.
#pragma once

#include <algorithm>
#include <span>
#include <string>

#include "core/util/ordered_parse.h"

namespace tikra::testing {

class SmallBlocks final : public TextSource {
 public:
  SmallBlocks(std::string text, std::size_t blockSize)
      : text_(std::move(text)), block_(blockSize) {}

  std::size_t read(std::span<char> buffer) override {
    const auto count = text_.copy(buffer.data(), std::min(buffer.size(), block_), at_);
    at_ += count;
    return count;
  }
  void rewind() override { at_ = 0; }
  std::size_t size() const override { return text_.size(); }

 private:
  std::string text_;
  std::size_t block_;
  std::size_t at_ = 0;
};

}  // namespace tikra::testing
