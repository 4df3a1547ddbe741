// JSON text to nlohmann::ordered_json, the same value and the same errors as
// ordered_json::parse (a nlohmann::json::parse_error for bad text, a repeated member keeping
// its first place and its last value), built without its cost: the library's own builder grows
// each object's member list in place, and since a member's name is const, every growth copies
// the members parsed so far — for a document holding a large array, that array whole.
// Here members and elements gather on one shared stack and move once into a container of the
// exact size when their object or array closes.
//
// Text may also come a block at a time from a TextSource.
//
// A reader of a large document may take the elements of a top-level array member as they are
// parsed instead of finding them in the tree, so they never all exist as JSON at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tikra {

class ElementStream {
 public:
  using Json = nlohmann::ordered_json;
  using Member = std::pair<std::string, Json>;

  virtual ~ElementStream() = default;
  // Asked as each member of the top-level object begins, with the members before it. Returning
  // true takes the member's elements through `element` when its value is an array; that member
  // is then left out of the tree. A value of any other kind stays in the tree.
  virtual bool wants(std::string_view name, std::span<const Member> before) = 0;
  virtual void element(Json&& value) = 0;
  // Forget everything taken so far: the text is read again from its start.
  virtual void restart() = 0;
};

// Text read a block at a time (a document of tens of megabytes read from the database), so it
// never has to be held whole.
class TextSource {
 public:
  virtual ~TextSource() = default;
  // Fills `buffer` with the next bytes; returns how many, 0 at the end.
  virtual std::size_t read(std::span<char> buffer) = 0;
  // Starts again from the first byte.
  virtual void rewind() = 0;
  // The whole text's length in bytes, known before it is read.
  virtual std::size_t size() const = 0;

  // How much a reader takes at a time: the whole text when it is small, so the many short
  // values read this way never cost a buffer made for tens of megabytes.
  std::size_t blockSize() const { return std::min<std::size_t>(size(), 256 * 1024); }
};

// A text held whole elsewhere, read as a TextSource.
class TextView final : public TextSource {
 public:
  explicit TextView(std::string_view text) : text_(text) {}
  std::size_t read(std::span<char> buffer) override {
    const auto count = text_.copy(buffer.data(), buffer.size(), at_);
    at_ += count;
    return count;
  }
  void rewind() override { at_ = 0; }
  std::size_t size() const override { return text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// All of `text`, from its first byte (for a report that must show a damaged value).
std::string wholeText(TextSource& text);

nlohmann::ordered_json parseOrdered(std::string_view text, ElementStream* stream = nullptr);
nlohmann::ordered_json parseOrdered(TextSource& text, ElementStream* stream = nullptr);

}  // namespace tikra
