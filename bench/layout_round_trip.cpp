// Proves that a workspace stored in rows reads back as exactly the document it is: the generated
// workspace is stored through a window's store, changed by operations that each write single
// rows (an edit, a move, a clone placed in the middle of a collection, a removal), and after
// each step the stored text, read straight from the database, must be byte for byte what
// serialising the window's document gives.
//   tikra_layout_round_trip [--size=large|tiny]
#include <iostream>

#include "bench/bench_workload.h"
#include "core/masterdata/projects.h"
#include "core/model/state_json.h"
#include "core/store/database.h"
#include "core/tracking/entries.h"

namespace {

using namespace tikra;

std::filesystem::path makeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tikra-layout-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

std::string storedText(const std::filesystem::path& folder) {
  store::Database database(folder / "tikranext.db");
  std::string text;
  database.stateRows().readDocument("current", nullptr,
                                    [&](const store::StateHead& head, TextSource& source) {
                                      if (!head.inRows) throw std::runtime_error("stored whole");
                                      text = wholeText(source);
                                    });
  return text;
}

bool check(const std::filesystem::path& folder, store::Tracker& tracker, const char* step) {
  tracker.flushPersistence();
  if (tracker.persistFailed()) {
    std::cerr << step << ": the write failed\n";
    return false;
  }
  if (storedText(folder) == model::serializeState(tracker.state())) return true;
  std::cerr << step << ": the stored text differs from the document\n";
  return false;
}

// The first entry from `from` on that no invoice holds (an invoiced one cannot be changed).
const std::string& openEntry(const std::vector<model::Entry>& entries, std::size_t from) {
  for (auto i = from; i < entries.size(); ++i) {
    if (!entries[i].invoiced) return entries[i].id;
  }
  throw std::runtime_error("no entry outside an invoice");
}

bool roundTrip(const std::filesystem::path& folder) {
  const auto& w = bench::workload();
  store::StorageSite site(folder);
  store::StateStore store(site);
  store::Tracker tracker(store, store.initializeStorage().state);
  plugins::HookBus hooks;
  masterdata::Context ctx{tracker, hooks, [&] { return w.now; }};

  tracker.replaceState(w.document);
  if (storedText(folder) != model::serializeState(w.state)) {
    std::cerr << "stored whole: the text differs from the generated document\n";
    return false;
  }
  const auto& projects = w.state.projects;
  const auto& entries = w.state.entries;
  masterdata::updateProject(ctx, projects.front().id, {{"hourlyRate", 123}});
  if (!check(folder, tracker, "project edited")) return false;
  masterdata::moveProject(ctx, projects.back().id, 0);
  if (!check(folder, tracker, "project moved to the top")) return false;
  masterdata::cloneProject(ctx, projects[projects.size() / 2].id, masterdata::englishCopyName);
  if (!check(folder, tracker, "project cloned into the middle")) return false;
  tracking::updateEntry(ctx, openEntry(entries, entries.size() / 3), {{"note", "changed"}}, "en");
  if (!check(folder, tracker, "entry edited")) return false;
  tracking::deleteEntry(ctx, openEntry(entries, entries.size() / 2));
  return check(folder, tracker, "entry removed");
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::takeSizeArgument(argc, argv) || argc != 1) return 2;
  const auto folder = makeFolder();
  bool same = false;
  try {
    same = roundTrip(folder);
  } catch (const std::exception& e) {
    std::cerr << "failed: " << e.what() << "\n";
  }
  std::filesystem::remove_all(folder);
  if (!same || bench::anyFailure()) return 1;
  std::cout << "The stored layout reads back byte for byte.\n";
  return 0;
}
