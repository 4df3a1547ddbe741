// The open-addressing map behind the per-entry lookups: ids that its hash cannot tell apart
// (same length, same first and last eight bytes) are still kept apart, the first value of a key
// stays, and growing keeps every key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/flat_map.h"

namespace tikra {
namespace {

TEST(FlatMapTest, KeepsIdsApartThatHashAlikeAndKeepsEveryKeyAsItGrows) {
  std::vector<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    // Only the middle differs: every id lands on the same hash.
    ids.push_back("project-" + std::to_string(100000 + i) + "-abcdefgh");
  }
  ids.push_back("p1");
  ids.push_back("");
  FlatMap<std::string_view, int, IdHash> map;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto [value, added] = map.tryEmplace(ids[i]);
    ASSERT_TRUE(added) << ids[i];
    *value = static_cast<int>(i);
  }
  const auto [again, added] = map.tryEmplace(ids[7]);
  EXPECT_FALSE(added);
  EXPECT_EQ(*again, 7);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto* found = map.find(ids[i]);
    ASSERT_NE(found, nullptr) << ids[i];
    EXPECT_EQ(*found, static_cast<int>(i));
  }
  EXPECT_EQ(map.find("project-100000-abcdefgX"), nullptr);
  EXPECT_EQ(map.find("p2"), nullptr);
}

}  // namespace
}  // namespace tikra
