/*
 * Checks that rawDownloadName turns any key into one flat file name: separators, colons, bars,
 * spaces and non-ASCII bytes become underscores, so a key never adds folders, and a very long key
 * stays under 255 characters.
 */
#include <gtest/gtest.h>

#include "host/workspace/raw_download.h"

namespace tikra::testing {
namespace {

TEST(StorageRawDownloadTest, TheKeyNeverSteersTheName) {
  struct Case {
    std::string key;
    std::string name;
  };
  // In the last case ü is two UTF-8 bytes, so with the slash and the line break it yields four
  // underscores.
  const Case cases[] = {
      {"current", "tikranext-raw-current-2026-03-01.json"},
      {"ws:ws_1a", "tikranext-raw-ws_ws_1a-2026-03-01.json"},
      {"../../etc/passwd", "tikranext-raw-.._.._etc_passwd-2026-03-01.json"},
      {"tikranext-file|current|p|a b",
       "tikranext-raw-tikranext-file_current_p_a_b-2026-03-01.json"},
      {"ü/\n", "tikranext-raw-____-2026-03-01.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(host::rawDownloadName(c.key, "2026-03-01"), c.name);
  const auto longName = host::rawDownloadName(std::string(1000, 'k'), "2026-03-01");
  EXPECT_LT(longName.size(), 255u);
}

}  // namespace
}  // namespace tikra::testing
