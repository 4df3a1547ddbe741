// Gathers JSON text in a local chunk and hands it to a string in large appends. A document of
// tens of thousands of records is millions of small pieces; appending each to the string costs a
// call and a capacity check of its own. Writes the pieces the way JSON.stringify prints them
// (see json_writer.h); separators and nesting are the caller's. The text reaches `out` at
// `flush()` and at the latest when the buffer is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tikra {

class JsonTextBuffer {
 public:
  explicit JsonTextBuffer(std::string& out) : out_(out) {}
  JsonTextBuffer(const JsonTextBuffer&) = delete;
  JsonTextBuffer& operator=(const JsonTextBuffer&) = delete;
  ~JsonTextBuffer() { flush(); }

  void put(char c) {
    if (used_ == kChunk) flush();
    chunk_[used_++] = c;
  }
  void put(std::string_view text);
  // Quoted and escaped.
  void string(std::string_view text);
  void integer(std::int64_t value);
  // JavaScript's printing; NaN and infinities become null.
  void number(double value);
  // The whole value, array-index keys of objects first.
  void json(const nlohmann::ordered_json& value);
  void flush();

 private:
  static constexpr std::size_t kChunk = 16384;

  void room(std::size_t size) {
    if (kChunk - used_ < size) flush();
  }
  void escape(unsigned char c);
  void wholeNumber(double value);
  void object(const nlohmann::ordered_json& value);
  void member(bool& first, const std::string& key, const nlohmann::ordered_json& value);

  std::string& out_;
  char chunk_[kChunk];
  std::size_t used_ = 0;
};

// Makes room for `extra` more bytes in one allocation. A fresh buffer of tens of megabytes would
// otherwise be faulted in one 4 KB page at a time, which costs about as much as writing the text,
// so a large one is offered to the kernel for huge pages.
void reserveJsonText(std::string& out, std::size_t extra);

}  // namespace tikra
