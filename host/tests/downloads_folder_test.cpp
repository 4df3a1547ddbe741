// Files offered into the Downloads folder: their names, and that nothing there is ever replaced.
#include "host/downloads/downloads_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "host/app/folders.h"
#include "host/downloads/download_name.h"
#include "host/downloads/offered_file.h"
#include "host/tests/storage_test_host.h"

namespace tikra::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened yields an empty string.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "old" is what the checks later compare against, to prove that existing files were left
// untouched.
void put(const fs::path& path, const std::string& content = "old") {
  std::ofstream(path, std::ios::binary) << content;
}

// $XDG_DOWNLOAD_DIR names the folder when it is an absolute path (how a test or a session without
// a desktop points the window elsewhere); a relative one is not trusted to mean any folder.
TEST(DownloadsFolderChoiceTest, AnAbsoluteXdgDownloadDirIsTheFolder) {
  // The variable's previous value is kept so it can be restored at the end of the test.
  const char* before = std::getenv("XDG_DOWNLOAD_DIR");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("XDG_DOWNLOAD_DIR", "/tmp/tikra-chosen/Downloads", 1);
  EXPECT_EQ(app::downloadsFolder(), fs::path("/tmp/tikra-chosen/Downloads"));
  ::setenv("XDG_DOWNLOAD_DIR", "chosen/Downloads", 1);
  const auto otherwise = app::downloadsFolder();
  ASSERT_TRUE(otherwise.has_value()) << "the tests run with a home folder";
  EXPECT_NE(*otherwise, fs::path("chosen/Downloads"));
  EXPECT_TRUE(otherwise->is_absolute());
  if (saved) {
    ::setenv("XDG_DOWNLOAD_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_DOWNLOAD_DIR");
  }
}

class DownloadsFolderTest : public ::testing::Test {
 protected:
  // Removes the whole temporary root after each test, including anything saved into it.
  ~DownloadsFolderTest() override { fs::remove_all(root_); }

  // The names in the folder, partial files included.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& item : fs::directory_iterator(folder_)) found.insert(item.path().filename());
    return found;
  }

  // `folder_` is not created here: tests that need it create it, and the missing-folder test
  // relies on saving to create it.
  const fs::path root_ = freshFolder("tikra-downloads");
  const fs::path folder_ = root_ / "Downloads";
};

TEST(DownloadNameTest, ASuggestionIsOnlyEverAName) {
  const std::string longStem(300, 'a');
  // "ä" is two bytes: 127 of them are 254 bytes, and the 128th does not fit whole.
  std::string umlauts;
  for (int i = 0; i < 130; ++i) umlauts += "ä";
  struct Case {
    std::string suggested;
    std::string name;
  };
  // Whitespace at the ends is trimmed. '/', '\\', control characters, DEL and a two-byte C1
  // control each become '_', while ':' stays. Empty, blank, "." and ".." names and invalid UTF-8
  // fall back to "tikranext-download". Long names are cut to 255 bytes while keeping a short
  // extension: 251 'a' plus ".csv" is 255. When the extension itself is the long part, the whole
  // name is simply cut. The umlaut case stops at 254 bytes so no character is split.
  const Case cases[] = {
      {"Invoice-7.pdf", "Invoice-7.pdf"},
      {"  Rechnung März.pdf \n", "Rechnung März.pdf"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"Rechnung 2025/07: Müller.pdf", "Rechnung 2025_07: Müller.pdf"},
      {"a\\b.csv", "a_b.csv"},
      {"line\nbreak\x7f.csv", "line_break_.csv"},
      {"c1\xC2\x85.txt", "c1_.txt"},
      {"", "tikranext-download"},
      {"   ", "tikranext-download"},
      {".", "tikranext-download"},
      {"..", "tikranext-download"},
      {"bad\xFF.csv", "tikranext-download"},
      {longStem + ".csv", std::string(251, 'a') + ".csv"},
      {"x." + longStem, ("x." + longStem).substr(0, 255)},
      {umlauts, umlauts.substr(0, 254)},
  };
  for (const auto& c : cases) EXPECT_EQ(host::downloadName(c.suggested), c.name) << c.suggested;
}

// The number goes before the last extension only ("archive.tar (9999).gz"). A name that is only an
// extension gets the stem "download". The stem shrinks to make room: 247 'a' + " (2)" + ".csv" is
// 255 bytes. When the extension is too long to keep, the name is cut to 251 bytes and " (2)" is
// appended at the end.
TEST(DownloadNameTest, NumberedNamesKeepTheExtensionAndFit) {
  const std::string longStem(260, 'a');
  struct Case {
    std::string name;
    int number;
    std::string numbered;
  };
  const Case cases[] = {
      {"Invoice-7.pdf", 2, "Invoice-7 (2).pdf"},
      {"tikranext-download", 2, "tikranext-download (2)"},
      {"archive.tar.gz", 9999, "archive.tar (9999).gz"},
      {".bashrc", 3, "download (3).bashrc"},
      {std::string(251, 'a') + ".csv", 2, std::string(247, 'a') + " (2).csv"},
      {"x." + longStem.substr(0, 253), 2, ("x." + longStem).substr(0, 251) + " (2)"},
  };
  for (const auto& c : cases) {
    const auto numbered = host::numberedDownloadName(c.name, c.number);
    EXPECT_EQ(numbered, c.numbered) << c.name;
    EXPECT_LE(numbered.size(), host::kMaxFileNameBytes);
  }
}

// Each case starts from an empty folder prepared differently and saves the same name. A dangling
// link and a directory both count as taken, just like a file.
TEST_F(DownloadsFolderTest, TakenNamesAreNeverReplaced) {
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> before;
    std::string saved;
  };
  const Case cases[] = {
      {"a free name", [](const fs::path&) {}, "Invoice-7.pdf"},
      {"a taken name", [](const fs::path& f) { put(f / "Invoice-7.pdf"); }, "Invoice-7 (2).pdf"},
      {"the (2) taken too",
       [](const fs::path& f) {
         put(f / "Invoice-7.pdf");
         put(f / "Invoice-7 (2).pdf");
       },
       "Invoice-7 (3).pdf"},
      {"a link to nothing",
       [](const fs::path& f) { fs::create_symlink(f / "gone", f / "Invoice-7.pdf"); },
       "Invoice-7 (2).pdf"},
      {"a folder of that name",
       [](const fs::path& f) { fs::create_directory(f / "Invoice-7.pdf"); }, "Invoice-7 (2).pdf"},
  };
  for (const auto& c : cases) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.before(folder_);
    const auto before = names();
    const auto path = host::saveIntoFolder(folder_, "Invoice-7.pdf", "%PDF-new");
    EXPECT_EQ(path, folder_ / c.saved) << c.label;
    EXPECT_EQ(contentOf(path), "%PDF-new") << c.label;
    auto expected = before;
    expected.insert(c.saved);
    // Set equality shows that only the saved file was added and no partial file remains.
    EXPECT_EQ(names(), expected) << c.label << ": only the new file, no partial file left";
    for (const auto& name : before) {
      const auto old = folder_ / name;
      // symlink_status keeps the dangling link from being followed, and only regular files are
      // checked for untouched content.
      if (fs::is_regular_file(fs::symlink_status(old))) {
        EXPECT_EQ(contentOf(old), "old") << name;
      }
    }
  }
}

// ".." falls back to the default name. The first save creates the missing folder, and each later
// save takes the next number. The third save, holding "2", lands in "(3)".
TEST_F(DownloadsFolderTest, AMissingFolderIsMadeAndSavesInARowCountUp) {
  std::vector<std::string> saved;
  for (int i = 0; i < 3; ++i) {
    saved.push_back(host::saveIntoFolder(folder_, "..", std::to_string(i)).filename());
  }
  EXPECT_EQ(saved, (std::vector<std::string>{"tikranext-download", "tikranext-download (2)",
                                             "tikranext-download (3)"}));
  EXPECT_EQ(contentOf(folder_ / "tikranext-download (3)"), "2");
}

TEST_F(DownloadsFolderTest, WhenEveryNameIsTakenNothingIsWritten) {
  fs::create_directories(folder_);
  put(folder_ / "full.csv");
  // Fills the base name and every numbered name up to the last number, so no free name is left.
  for (int number = 2; number <= host::kLastDownloadNumber; ++number) {
    put(folder_ / host::numberedDownloadName("full.csv", number));
  }
  const auto before = names();
  try {
    host::saveIntoFolder(folder_, "full.csv", "new");
    ADD_FAILURE() << "saved although every name is taken";
  } catch (const host::NoFreeDownloadName& e) {
    EXPECT_EQ(e.name(), "full.csv");
    EXPECT_EQ(e.last(), "full (9999).csv");
  }
  EXPECT_EQ(names(), before);
  EXPECT_EQ(contentOf(folder_ / "full.csv"), "old");
}

// The file's name has a slash, and its bytes start with a UTF-8 byte order mark.
TEST_F(DownloadsFolderTest, OfferedFilesAreSavedOrHandedToTheBrowser) {
  const host::OfferedFile file{"a/b.csv", "text/csv;charset=utf-8", "\xEF\xBB\xBFx;y"};
  const auto saved = host::Downloads(host::Delivery::Folder, folder_).offer(file);
  // Folder delivery writes under the cleaned name and answers with the full path.
  EXPECT_EQ(saved, (bridge::Json{{"path", (folder_ / "a_b.csv").string()}}));
  EXPECT_EQ(contentOf(folder_ / "a_b.csv"), file.bytes);

  // Browser delivery answers with the original name, the media type and the bytes in base64, and
  // writes nothing: the folder still holds only the earlier file.
  const auto handed = host::Downloads(host::Delivery::Browser, folder_).offer(file);
  EXPECT_EQ(handed, (bridge::Json{{"fileName", "a/b.csv"},
                                  {"mediaType", "text/csv;charset=utf-8"},
                                  {"contentBase64", "77u/eDt5"}}));
  EXPECT_EQ(names(), (std::set<std::string>{"a_b.csv"}));

  // Returns the value of the CommandError, or a marker when offer does not throw.
  const auto refusal = [&](const host::Downloads& downloads) {
    try {
      downloads.offer(file);
    } catch (const bridge::CommandError& e) {
      return e.value();
    }
    return bridge::Json("not refused");
  };
  EXPECT_EQ(refusal(host::Downloads(host::Delivery::Folder, std::nullopt)), "noDownloadsFolder");
  // A file where the folder should be: nothing can be made there.
  put(root_ / "blocked");
  EXPECT_EQ(refusal(host::Downloads(host::Delivery::Folder, root_ / "blocked")), "writeFailed");
  // Together with a_b.csv from before, this takes (2) through the last number, so the refusal
  // becomes an object with both names.
  put(folder_ / "a_b (2).csv");
  for (int number = 3; number <= host::kLastDownloadNumber; ++number) {
    put(folder_ / host::numberedDownloadName("a_b.csv", number));
  }
  EXPECT_EQ(
      refusal(host::Downloads(host::Delivery::Folder, folder_)),
      (bridge::Json{{"error", "noFreeName"}, {"name", "a_b.csv"}, {"last", "a_b (9999).csv"}}));
}

}  // namespace
}  // namespace tikra::testing
