// A map for lookups in a loop over every entry: open addressing with linear probing in one
// array whose size is a power of two, so a lookup is a hash, a mask and mostly one comparison,
// with no node to chase and no division. It only grows: keys are added, never removed. Keys and
// values live in the array; a key that is a view must outlive the map.
//
// IdHash suits record ids ("entry-1767225600000-3f9a0c1d2e4b5" and the like): it mixes the
// length with the first and the last eight bytes, where ids differ, instead of reading every
// byte. Ids that agree there only share a bucket chain; they are still told apart by comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace tikra {

inline std::uint64_t mixHash(std::uint64_t value) {
  value *= 0x9E3779B97F4A7C15ULL;
  return value ^ (value >> 29);
}

struct IdHash {
  std::uint64_t operator()(std::string_view id) const {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (id.size() >= 8) {
      std::memcpy(&first, id.data(), 8);
      std::memcpy(&last, id.data() + id.size() - 8, 8);
    } else if (!id.empty()) {
      std::memcpy(&first, id.data(), id.size());
    }
    return mixHash(first ^ mixHash(last ^ id.size()));
  }
};

template <typename Key, typename Value, typename Hash>
class FlatMap {
 public:
  explicit FlatMap(std::size_t expected = 0) { resize(capacityFor(expected)); }

  const Value* find(const Key& key) const {
    for (std::size_t at = Hash()(key) & mask_;; at = (at + 1) & mask_) {
      const auto& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  // The value of `key`, added as `Value()` when missing; true when it was added.
  std::pair<Value*, bool> tryEmplace(const Key& key) {
    if (2 * (size_ + 1) > slots_.size()) resize(2 * slots_.size());
    for (std::size_t at = Hash()(key) & mask_;; at = (at + 1) & mask_) {
      auto& slot = slots_[at];
      if (slot.used && slot.key == key) return {&slot.value, false};
      if (!slot.used) {
        slot = {key, Value(), true};
        ++size_;
        return {&slot.value, true};
      }
    }
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  static std::size_t capacityFor(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    return capacity;
  }

  void resize(std::size_t capacity) {
    auto old = std::move(slots_);
    slots_.assign(capacity, Slot());
    mask_ = capacity - 1;
    size_ = 0;
    for (auto& slot : old) {
      if (slot.used) *tryEmplace(slot.key).first = std::move(slot.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace tikra
