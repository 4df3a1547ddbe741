/*
 * Turns JSON text into an ordered_json tree by sending SAX events to `Builder`. `Builder` keeps
 * unfinished members and elements on two shared stacks and moves them into exact-size containers
 * when their object or array closes. The quick reader is tried first through the `SaxOf` adapter.
 * If it refuses the text, the text is rewound, any stream is restarted, and the library's SAX
 * parser reads it again through `Blocks` and `BlockIterator`, with errors thrown. With an
 * ElementStream, `Builder` asks it about each top-level member and sends the elements of a wanted
 * array to it instead of into the tree.
 */
#include "core/util/ordered_parse.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/util/plain_json_reader.h"

namespace tikra {
namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;

// Objects above this size find repeated names through a hash map instead of a scan.
constexpr std::size_t kScanLimit = 16;

// SAX handler for both readers; `open_` records each open container's kind and where its members
// or elements begin on the shared stacks.
class Builder {
 public:
  explicit Builder(ElementStream* stream) : stream_(stream) {}

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool value) { return put(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return put(Json(value)); }
  bool string(Json::string_t& value) { return put(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return put(Json(std::move(value))); }

  bool start_object(std::size_t) {
    streamNext_ = false;
    // An object's members start at the current top of `members_`, so everything above that index
    // when it closes belongs to it.
    open_.push_back({true, members_.size()});
    return true;
  }
  bool key(Json::string_t& name) {
    // Only members of the top-level object, when it is the one open container, are offered to the
    // stream, along with the members already read before them.
    if (stream_ != nullptr && open_.size() == 1) {
      const auto first = static_cast<std::ptrdiff_t>(open_.back().first);
      const std::span<const ElementStream::Member> before(members_.begin() + first, members_.end());
      streamNext_ = stream_->wants(name, before);
    }
    // The value is filled in by the next `put`, which writes into `members_.back()`.
    members_.emplace_back(std::move(name), Json());
    return true;
  }
  bool end_object() {
    const auto first = open_.back().first;
    open_.pop_back();
    Json object(Json::value_t::object);
    // The members move into the new object, and `members_` shrinks back to where it stood when
    // this object opened.
    fill(static_cast<Members&>(object.get_ref<Json::object_t&>()), first);
    return put(std::move(object));
  }

  bool start_array(std::size_t) {
    // An array streams only as the value of a member the stream wanted. Reading the flag also
    // clears it, so arrays nested inside the streamed elements stay in those elements.
    const bool streamed = std::exchange(streamNext_, false) && open_.size() == 1;
    open_.push_back({false, elements_.size(), streamed});
    return true;
  }
  bool end_array() {
    const auto [object, first, streamed] = open_.back();
    open_.pop_back();
    if (streamed) {
      // The streamed member's entry, still holding an empty value, is dropped, so the member never
      // appears in the tree.
      members_.pop_back();
      return true;
    }
    Json array(Json::value_t::array);
    auto& target = array.get_ref<Json::array_t&>();
    // The array owns the elements above `first`. With three pending elements of an outer array and
    // two of this one, `first` is 3, two are moved, and `elements_` shrinks back to 3.
    target.reserve(elements_.size() - first);
    for (auto i = first; i < elements_.size(); ++i) target.push_back(std::move(elements_[i]));
    elements_.resize(first);
    return put(std::move(array));
  }

  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    // Throwing the library's own exception makes a failed parse report the same error that
    // ordered_json::parse reports.
    throw error;
  }

  Json take() { return std::move(root_); }

 private:
  struct Open {
    bool object;
    std::size_t first;
    bool streamed = false;
  };

  bool put(Json value) {
    // Any finished value ends the chance that the member just named gets streamed.
    streamNext_ = false;
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (open_.back().streamed) {
      stream_->element(std::move(value));
    } else if (open_.back().object) {
      members_.back().second = std::move(value);
    } else {
      elements_.push_back(std::move(value));
    }
    return true;
  }

  void fill(Members& target, std::size_t first) {
    const auto count = members_.size() - first;
    target.reserve(count);
    // Up to 16 members, a linear scan for repeated names beats building a hash map; above that,
    // the scan's cost grows with the square of the count.
    if (count <= kScanLimit) {
      for (auto i = first; i < members_.size(); ++i) addScanning(target, members_[i]);
    } else {
      addIndexed(target, first);
    }
    members_.resize(first);
  }

  static void addScanning(Members& target, std::pair<std::string, Json>& member) {
    for (auto& [name, value] : target) {
      // A repeated name overwrites the value in the first entry's place.
      if (name == member.first) {
        value = std::move(member.second);
        return;
      }
    }
    target.emplace_back(std::move(member.first), std::move(member.second));
  }

  // Views into `target`'s names, which stay put: its room was reserved for every member.
  void addIndexed(Members& target, std::size_t first) {
    std::unordered_map<std::string_view, std::size_t> places;
    places.reserve(members_.size() - first);
    for (auto i = first; i < members_.size(); ++i) {
      auto& [name, value] = members_[i];
      // `name` has not been moved yet, so the lookup compares its full text.
      if (const auto known = places.find(name); known != places.end()) {
        target[known->second].second = std::move(value);
        continue;
      }
      target.emplace_back(std::move(name), std::move(value));
      places.emplace(target.back().first, target.size() - 1);
    }
  }

  ElementStream* stream_;
  // The member just named asked for its elements; cleared by any value that is not an array.
  bool streamNext_ = false;
  std::vector<Open> open_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<Json> elements_;
  Json root_;
};

// Builder behind the library's abstract SAX interface, which the quick reader sends to. That
// reader reports no errors, so none reach the builder this way.
class SaxOf final : public nlohmann::json_sax<Json> {
 public:
  explicit SaxOf(Builder& builder) : builder_(builder) {}

  bool null() override { return builder_.null(); }
  bool boolean(bool value) override { return builder_.boolean(value); }
  bool number_integer(number_integer_t value) override { return builder_.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) override { return builder_.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) override {
    return builder_.number_float(value, text);
  }
  bool string(string_t& value) override { return builder_.string(value); }
  bool binary(binary_t& value) override { return builder_.binary(value); }
  bool start_object(std::size_t size) override { return builder_.start_object(size); }
  bool key(string_t& name) override { return builder_.key(name); }
  bool end_object() override { return builder_.end_object(); }
  bool start_array(std::size_t size) override { return builder_.start_array(size); }
  bool end_array() override { return builder_.end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  Builder& builder_;
};

// Most text is read by the quick reader; what it leaves (anything not well-formed, since only
// the library says what is wrong) is read again from the start by the library.
std::optional<Json> readQuickly(TextSource& text, ElementStream* stream) {
  Builder builder(stream);
  SaxOf sax(builder);
  if (readPlainJson(text, sax)) return builder.take();
  // The library must see the text from its first byte, and the stream must forget elements the
  // quick pass already delivered, because they will arrive again.
  text.rewind();
  if (stream != nullptr) stream->restart();
  return std::nullopt;
}

// The blocks of a TextSource seen as one run of characters, for the library's iterator input.
class Blocks {
 public:
  // The first block is read at once, so `atEnd` is true immediately for empty text.
  explicit Blocks(TextSource& source) : source_(source), buffer_(source.blockSize()) { refill(); }

  bool atEnd() const { return at_ == size_; }
  const char& current() const { return buffer_[at_]; }
  void advance() {
    // A read of 0 leaves `size_` and `at_` both 0, which `atEnd` reports from then on.
    if (++at_ == size_) refill();
  }

 private:
  void refill() {
    size_ = source_.read(buffer_);
    at_ = 0;
  }

  TextSource& source_;
  std::vector<char> buffer_;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

// An input iterator over Blocks; every copy walks the same blocks. Only comparisons with the
// end (a default-constructed iterator) mean anything, which is all the library asks.
class BlockIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  BlockIterator() = default;
  explicit BlockIterator(Blocks* blocks) : blocks_(blocks) {}

  reference operator*() const { return blocks_->current(); }
  BlockIterator& operator++() {
    blocks_->advance();
    return *this;
  }
  bool operator==(const BlockIterator& other) const { return ended() == other.ended(); }

 private:
  bool ended() const { return blocks_ == nullptr || blocks_->atEnd(); }

  Blocks* blocks_ = nullptr;
};

}  // namespace

nlohmann::ordered_json parseOrdered(std::string_view text, ElementStream* stream) {
  TextView view(text);
  return parseOrdered(view, stream);
}

std::string wholeText(TextSource& text) {
  // Rewinding first means earlier reading cannot cut off the start.
  text.rewind();
  std::string whole;
  std::vector<char> block(text.blockSize());
  while (const auto count = text.read(block)) whole.append(block.data(), count);
  return whole;
}

nlohmann::ordered_json parseOrdered(TextSource& text, ElementStream* stream) {
  if (auto quick = readQuickly(text, stream)) return std::move(*quick);
  // A fresh builder is needed: the quick reader's builder went out of scope with whatever it had
  // gathered.
  Builder builder(stream);
  Blocks blocks(text);
  // Errors arrive in `Builder::parse_error`, which throws, so reaching `take` means the text was
  // well-formed.
  Json::sax_parse(BlockIterator(&blocks), BlockIterator(), &builder);
  return builder.take();
}

}  // namespace tikra
