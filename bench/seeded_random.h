// A small deterministic random source for generated workspaces: the same seed gives the same
// numbers on every machine and standard library, which std::uniform_*_distribution does not
// promise. Not for anything secret.
#pragma once

#include <cstdint>
#include <string>

namespace tikra::bench {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  // SplitMix64.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // A whole number in [low, high].
  std::int64_t between(std::int64_t low, std::int64_t high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(next() % span);
  }

  // True with the given chance in percent.
  bool percent(int chance) { return between(0, 99) < chance; }

  template <typename List>
  const auto& pick(const List& list) {
    return list[static_cast<std::size_t>(
        between(0, static_cast<std::int64_t>(std::size(list)) - 1))];
  }

  // `digits` lower-case hexadecimal digits, like the random part of a record id.
  std::string hex(int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < digits; ++i) text += kDigits[next() % 16];
    return text;
  }

 private:
  std::uint64_t state_;
};

}  // namespace tikra::bench
