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
      : text_(std::move(text)), view_(text_), block_(blockSize) {}
  SmallBlocks(const SmallBlocks&) = delete;
  SmallBlocks& operator=(const SmallBlocks&) = delete;

  std::size_t read(std::span<char> buffer) override {
    return view_.read(buffer.first(std::min(buffer.size(), block_)));
  }
  void rewind() override { view_.rewind(); }
  std::size_t size() const override { return view_.size(); }

 private:
  std::string text_;
  TextView view_;  // over text_
  std::size_t block_;
};

}  // namespace tikra::testing
