#include <gtest/gtest.h>

#include "host/tests/storage_test_host.h"
#include "host/workspace/raw_download.h"

namespace tikra::testing {
namespace {

TEST(StorageRawDownloadTest, TheKeyNeverSteersThePath) {
  struct Case {
    std::string key;
    std::string name;
  };
  const Case cases[] = {
      {"current", "tikranext-raw-current-2026-03-01.json"},
      {"ws:ws_1a", "tikranext-raw-ws_ws_1a-2026-03-01.json"},
      {"../../etc/passwd", "tikranext-raw-.._.._etc_passwd-2026-03-01.json"},
      {"tikranext-file|current|p|a b",
       "tikranext-raw-tikranext-file_current_p_a_b-2026-03-01.json"},
      {"ü/\n", "tikranext-raw-____-2026-03-01.json"},
  };
  const auto folder = freshFolder("tikra-raw");
  for (const auto& c : cases) {
    EXPECT_EQ(host::rawDownloadName(c.key, "2026-03-01"), c.name);
    const auto path = host::saveRawDownload(folder, c.key, "raw", "2026-03-01");
    EXPECT_EQ(path.parent_path(), folder);
    EXPECT_EQ(path.filename(), c.name);
  }
  const auto longName = host::rawDownloadName(std::string(1000, 'k'), "2026-03-01");
  EXPECT_LT(longName.size(), 255u);
  std::filesystem::remove_all(folder);
}

TEST(StorageRawDownloadTest, ExistingFilesAreKept) {
  const auto folder = freshFolder("tikra-raw");
  const auto first = host::saveRawDownload(folder, "current", "one", "2026-03-01");
  const auto second = host::saveRawDownload(folder, "current", "two", "2026-03-01");
  const auto third = host::saveRawDownload(folder, "current", "three", "2026-03-01");
  EXPECT_EQ(second.filename(), "tikranext-raw-current-2026-03-01 (2).json");
  EXPECT_EQ(third.filename(), "tikranext-raw-current-2026-03-01 (3).json");
  EXPECT_EQ(std::filesystem::file_size(first), 3u);
  EXPECT_EQ(std::filesystem::file_size(third), 5u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tikra::testing
