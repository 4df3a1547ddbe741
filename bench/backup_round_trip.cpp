// Proves that a backup brings a workspace back whole: the generated workspace, with plugin
// files, is backed up in one data folder and restored in a fresh one, completely and "data
// only", as a plain backup and as an encrypted one (opened with the password). After a complete
// restore the restored document, serialised, and its hash equal the original's, as do the files,
// also after the folder is opened again; "data only" keeps the receiving workspace's company and
// settings but takes every record.
//   tikra_backup_round_trip [--size=large|tiny]
#include <functional>
#include <iostream>

#include "bench/bench_workload.h"
#include "core/model/state_json.h"
#include "core/safety/backup_service.h"
#include "core/safety/backup_size.h"
#include "core/util/user_error.h"

namespace {

using namespace tikra;

std::filesystem::path makeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tikra-backup-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

const std::filesystem::path& created(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  return folder;
}

struct Window {
  explicit Window(const std::filesystem::path& folder)
      : site(created(folder)), store(site), tracker(store, store.initializeStorage().state) {}
  store::StorageSite site;
  store::StateStore store;
  store::Tracker tracker;
};

constexpr std::string_view kPassword = "Grüße an das Büro";

bool fail(const char* what) {
  std::cerr << what << "\n";
  return false;
}

bool sameFiles(store::StateStore& a, store::StateStore& b) {
  const auto left = a.collectFiles();
  const auto right = b.collectFiles();
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(), [](const auto& x, const auto& y) {
           return x.pluginId == y.pluginId && x.name == y.name && x.text == y.text;
         });
}

// The backup text as a restore receives it: read, and opened when encrypted.
model::Json opened(const std::string& text) {
  const safety::Secret password{std::string(kPassword)};
  auto document = safety::openBackup(safety::parseBackupText(text), {}, &password);
  if (!document) throw std::runtime_error("the backup does not open with its password");
  return std::move(*document);
}

bool roundTrip(const std::filesystem::path& root, const safety::BackupKey& key) {
  const auto& w = bench::workload();
  Window source(root / "source");
  source.tracker.replaceState(w.document);
  // A restore marks onboarding done; the original says so too, so both read the same.
  source.tracker.change([](model::State& state) { state.settings.onboardingCompleted = true; },
                        {"settings"});
  source.store.writeFile("tikranext.notes", "today.md", "# Notes\nü €");
  source.store.writeFile("tikranext.mail", "template.txt", "Hello");
  const auto original = model::serializeState(source.tracker.state());
  const auto backup =
      safety::makeBackupDocument(source.tracker, source.store, {"de", "dark"}, w.now, key).text;
  // Sealed and base64-encoded, the large workspace's backup (52 MB plain) grows to 69 MB, past
  // the one size limit: it must then be refused as too large, clearly, not half read.
  if (key.active() && backup.size() > safety::kBackupSizeLimit) {
    std::cout << "the encrypted backup of " << backup.size() << " bytes exceeds the size limit\n";
    try {
      opened(backup);
    } catch (const UserError& refused) {
      if (refused.key() == "errors.importFileTooLarge") return true;
    }
    return fail("the encrypted backup beyond the size limit was not refused as too large");
  }
  if (key.active() != backup.starts_with("{\n  \"application\": \"TikraNext\",\n  \"format\": "
                                         "\"tikranext-backup\",\n  \"formatVersion\": 2")) {
    return fail("the backup is not encrypted as asked");
  }

  {
    Window target(root / "everything");
    target.store.writeFile("tikranext.notes", "stale.md", "goes");
    const auto result =
        safety::restoreBackup(target.tracker, opened(backup), safety::RestoreMode::Everything);
    if (result.droppedTotal != 0) return fail("the complete restore dropped records");
    const auto restored = model::serializeState(target.tracker.state());
    if (restored != original) return fail("the restored document differs");
    std::cout << "hash " << std::hash<std::string>{}(original) << " = "
              << std::hash<std::string>{}(restored) << "\n";
    if (!sameFiles(source.store, target.store)) return fail("the restored files differ");
  }
  {
    Window reopened(root / "everything");
    if (model::serializeState(reopened.tracker.state()) != original) {
      return fail("the restored document reads back differently");
    }
    if (!sameFiles(source.store, reopened.store)) return fail("the files read back differently");
  }
  Window dataOnly(root / "data-only");
  dataOnly.tracker.change([](model::State& state) { state.company.name = "Receiving office"; },
                          {"company"});
  safety::restoreBackup(dataOnly.tracker, opened(backup), safety::RestoreMode::DataOnly);
  const auto taken = dataOnly.tracker.state();
  const auto& from = source.tracker.state();
  if (taken.company.name != "Receiving office") return fail("data only changed the company");
  if (taken.entries.size() != from.entries.size() ||
      taken.invoices.size() != from.invoices.size() ||
      taken.projects.size() != from.projects.size()) {
    return fail("data only did not take every record");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::takeSizeArgument(argc, argv) || argc != 1) return 2;
  const auto folder = makeFolder();
  bool same = false;
  try {
    auto made = safety::createDataKey(kPassword, 1000);
    same = roundTrip(folder / "plain", {}) &&
           roundTrip(folder / "encrypted", {std::move(made.key), std::move(made.parameters)});
  } catch (const std::exception& e) {
    std::cerr << "failed: " << e.what() << "\n";
  }
  std::filesystem::remove_all(folder);
  if (!same || bench::anyFailure()) return 1;
  std::cout << "The backup restores the workspace whole.\n";
  return 0;
}
