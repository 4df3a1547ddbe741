/*
 * Tests two startup helpers: the delayed removal of update leftovers that sit beside an executable
 * path, and command-line option parsing. Each cleanup run works in its own scratch folder, so the
 * test can tell exactly which files went and which stayed. The option test checks both the parsed
 * values and that every refused command line comes back with a non-empty error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/util/random.h"
#include "host/app/options.h"
#include "host/app/update_cleanup.h"

namespace tikra::app {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temporary directory, named with a random hex suffix so runs
// never share one; it is removed with everything in it when the object goes out of scope.
class TempFolder {
 public:
  TempFolder() : path_(fs::temp_directory_path() / ("tikra-test-" + randomHex(12))) {
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // Creates or truncates the named file with one byte of content; the unnamed stream closes the
  // file at the end of the statement.
  void touch(const std::string& name) const { std::ofstream(path_ / name) << "x"; }

 private:
  fs::path path_;
};

TEST(UpdateCleanup, RemovesExactlyTheTwoLeftoversAfterTheDelay) {
  TempFolder folder;
  for (const char* name :
       {"tikranext", "tikranext.old", ".tikranext.new", "tikranext.new", "other.old"}) {
    folder.touch(name);
  }
  // The removal happens only after the 50 ms delay, so the leftover must still be present on the
  // very next line.
  startStaleUpdateCleanup(folder.path() / "tikranext", std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(folder.path() / "tikranext.old"));  // not before the delay
  // Polls at most 500 times at 10 ms, about five seconds, and stops early as soon as the hidden
  // new file is gone; the checks below then see the cleanup's finished result.
  for (int i = 0; i < 500 && fs::exists(folder.path() / ".tikranext.new"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(fs::exists(folder.path() / "tikranext.old"));
  EXPECT_FALSE(fs::exists(folder.path() / ".tikranext.new"));
  // The executable itself, the visible new file and an unrelated .old file must all survive the
  // cleanup.
  for (const char* kept : {"tikranext", "tikranext.new", "other.old"}) {
    EXPECT_TRUE(fs::exists(folder.path() / kept)) << kept;
  }
  removeStaleUpdateFiles(folder.path() / "tikranext");  // nothing left to remove: no error
}

TEST(Options, ParsesKnownOptionsAndRefusesTheRest) {
  const auto ok = parseOptions({"--serve", "--data-dir", "/tmp/data"});
  EXPECT_TRUE(ok.error.empty());
  EXPECT_TRUE(ok.options.serve);
  EXPECT_EQ(ok.options.dataDir, fs::path("/tmp/data"));
  // Refused in turn: an option that takes a value but has none, an empty value, and an unknown
  // option after a valid one.
  EXPECT_FALSE(parseOptions({"--data-dir"}).error.empty());
  EXPECT_FALSE(parseOptions({"--data-dir", ""}).error.empty());
  EXPECT_FALSE(parseOptions({"--serve", "--frobnicate"}).error.empty());
  EXPECT_TRUE(parseOptions({}).options.dataDir == std::nullopt);
  EXPECT_EQ(
      parseOptions({"--self-check", "out", "--self-check-crashes", "2"}).options.selfCheckCrashes,
      2);
  // The crash count is refused without --self-check, with no value, and at 0 and 12, while 2 is
  // accepted above.
  for (const auto& refused : std::vector<std::vector<std::string>>{
           {"--self-check-crashes", "2"},
           {"--self-check", "out", "--self-check-crashes"},
           {"--self-check", "out", "--self-check-crashes", "0"},
           {"--self-check", "out", "--self-check-crashes", "12"}}) {
    EXPECT_FALSE(parseOptions(refused).error.empty()) << refused.back();
  }
}

}  // namespace
}  // namespace tikra::app
