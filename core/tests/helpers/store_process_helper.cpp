// A second process on the same database, for the store tests:
//   store_process_helper <folder> <label> <count>
//     opens the store of <folder>, makes <count> changes of the company's name (each written
//     before the next), then waits until what it shows equals what is stored and stays so.
//     Prints "converged <revision>" and exits 0, or exits 1.
//   store_process_helper <folder> <label> <count> entries
//     adds <count> entries with ids <label>-<n> to project "p1" as fast as it can, printing
//     "stored <id>" for each once its write landed, then converges as above.
//   store_process_helper <folder> <label> <count> append-note
//     appends <label> to the note of entry "shared" <count> times, each a change of that one
//     record stored before the next, then converges as above.
//   store_process_helper <folder> - 0 stall-migration
//     brings the database of <folder> up to the current schema, but stops right before the
//     migration commits: prints "migrating" and waits there until killed.
//   store_process_helper <folder> <password> 0 reencrypt <new password>
//     opens the encrypted store of <folder> with <password>, prints "reencrypting" and changes
//     its encryption to a key of <new password> (1000 iterations); prints "done".
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "core/safety/data_key.h"
#include "core/store/pref_keys.h"
#include "core/store/schema.h"
#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"

namespace {

using namespace tikra;

void renameCompany(store::Tracker& tracker, const std::string& label, int count) {
  for (int i = 0; i < count; ++i) {
    tracker.change(
        [name = label + std::to_string(i)](model::State& state) { state.company.name = name; },
        {"company"});
    tracker.flushPersistence();
  }
}

bool addEntries(store::Tracker& tracker, const std::string& label, int count) {
  for (int i = 0; i < count; ++i) {
    const auto id = label + "-" + std::to_string(i);
    tracker.change([entry = testing::entryNamed(id, i)](
                       model::State& state) { state.entries.push_back(entry); },
                   store::Changes().record("entries", id));
    tracker.flushPersistence();
    if (tracker.persistFailed()) return false;
    std::cout << "stored " << id << std::endl;
  }
  return true;
}

// Each change reads the note as the document holds it then, so a write that stored it over
// another process's newer note would drop that process's appends.
bool appendToNote(store::Tracker& tracker, const std::string& label, int count) {
  for (int i = 0; i < count; ++i) {
    tracker.change(
        [label](model::State& state) {
          for (auto& entry : state.entries) {
            if (entry.id == "shared") entry.note += label;
          }
        },
        store::Changes().record("entries", "shared"));
    tracker.flushPersistence();
    if (tracker.persistFailed()) return false;
  }
  return true;
}

// Waits until what the window shows is what is stored, for a second in a row.
bool converge(const std::filesystem::path& folder, store::Tracker& tracker) {
  const auto shownIsStored = [&] {
    return model::serializeState(tracker.state()) == testing::storedDocument(folder);
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int stableRounds = 0;
  while (std::chrono::steady_clock::now() < deadline && stableRounds < 40) {
    stableRounds = shownIsStored() ? stableRounds + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return stableRounds >= 40;
}

int reencrypt(const std::filesystem::path& folder, const std::string& from, const std::string& to) {
  store::StorageSite site(folder);
  store::StateStore store(site);
  const auto parameters =
      safety::parseKeyParameters(site.preferences().get(store::kDataCryptoKey).value_or(""));
  if (!parameters) return 1;
  store.setDataKey(safety::unlockDataKey(*parameters, from));
  store.initializeStorage();
  const auto next = safety::createDataKey(to, 1000);
  std::cout << "reencrypting" << std::endl;
  store.changeDataEncryption(next.key, next.parameters.toText());
  std::cout << "done" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string_view(argv[4]) == "reencrypt") {
    return reencrypt(argv[1], argv[2], argv[5]);
  }
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: store_process_helper <folder> <label> <count> [entries]\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::string label = argv[2];
  const int count = std::stoi(argv[3]);
  const std::string_view mode = argc == 5 ? argv[4] : "";
  if (mode == "stall-migration") {
    store::Connection connection(folder / "tikranext.db", store::Database::kBusyTimeoutMs);
    store::prepareSchema(connection, [] {
      std::cout << "migrating" << std::endl;
      while (true) std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    return 1;
  }
  const bool entries = mode == "entries";
  const bool appendNote = mode == "append-note";

  store::StorageSite site(folder);
  store::StateStore store(site);
  store::Tracker tracker(store, store.initializeStorage().state);
  if (entries) {
    if (!addEntries(tracker, label, count)) return 1;
  } else if (appendNote) {
    if (!appendToNote(tracker, label, count)) return 1;
  } else {
    renameCompany(tracker, label, count);
  }
  if (!converge(folder, tracker)) return 1;
  std::cout << "converged " << testing::storedRow(folder)->revision << std::endl;
  return 0;
}
