/*
 * Checks that randomHex returns exactly the requested number of lowercase hex digits, zero
 * included, and that its values do not repeat.
 */
#include "core/util/random.h"

#include <gtest/gtest.h>

#include <set>

namespace tikra {
namespace {

TEST(Random, HexHasTheRequestedLengthAndAlphabet) {
  for (std::size_t digits : {0u, 1u, 7u, 8u, 32u}) {
    const auto hex = randomHex(digits);
    EXPECT_EQ(hex.size(), digits);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
  }
}

TEST(Random, ValuesDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(randomHex(16));
  // The set drops duplicates, so a size of 1000 means no value came twice.
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace tikra
