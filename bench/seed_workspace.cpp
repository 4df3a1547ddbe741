// Writes a generated workspace (workspace_generator.h) as a state document, or seeds a data
// folder with it through the store so that the program starts on it:
//   tikra_bench_seed [--size=large|tiny] [--out=FILE] [--data-dir=DIR]
// Seeding reads the folder back through a second store and compares, and it refuses a folder
// that already holds a database, so it never overwrites someone's data.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "bench/bench_workload.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"

namespace {

using namespace tikra;

struct Targets {
  std::string out;
  std::string dataDir;
};

bool readTargets(int argc, char** argv, Targets& targets) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--out=")) {
      targets.out = argument.substr(6);
    } else if (argument.starts_with("--data-dir=")) {
      targets.dataDir = argument.substr(11);
    } else {
      std::cerr << "unknown argument " << argument << "\n";
      return false;
    }
  }
  if (targets.out.empty() && targets.dataDir.empty()) {
    std::cerr << "usage: tikra_bench_seed [--size=large|tiny] [--out=FILE] [--data-dir=DIR]\n";
    return false;
  }
  return true;
}

std::string storedText(const std::filesystem::path& folder) {
  store::StorageSite site(folder);
  store::StateStore store(site);
  return model::serializeState(store.initializeStorage().state);
}

void seed(const std::filesystem::path& folder, const model::Json& document, model::Ms now) {
  std::filesystem::create_directories(folder);
  const std::string expected = model::serializeState(model::normalizeState(document, now).state);
  {
    store::StorageSite site(folder);
    store::StateStore store(site);
    store::Tracker tracker(store, store.initializeStorage().state);
    tracker.replaceState(document);
  }
  if (storedText(folder) != expected)
    throw std::runtime_error("the seeded folder does not read back as generated");
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::takeSizeArgument(argc, argv)) return 2;
  Targets targets;
  if (!readTargets(argc, argv, targets)) return 2;
  try {
    auto generated = bench::generateWorkspace(bench::chosenSize());
    if (!targets.out.empty()) {
      std::ofstream(targets.out, std::ios::binary) << generated.document.dump();
      std::cout << "wrote " << targets.out << "\n";
    }
    if (!targets.dataDir.empty()) {
      const std::filesystem::path folder = targets.dataDir;
      if (std::filesystem::exists(folder / "tikranext.db")) {
        std::cerr << folder << " already holds a database; seeding needs an empty folder\n";
        return 2;
      }
      seed(folder, generated.document, generated.now);
      std::cout << "seeded " << folder.string() << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "seeding failed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
