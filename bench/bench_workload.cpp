/*
 * Builds, once per run, the generated workspace the benchmarks share, at the size taken from the
 * command line, and a live session seeded with it on a temporary folder. takeSizeArgument must run
 * before the first workload() or session() call, because the workload is built on its first use.
 * Failures are recorded in a flag rather than aborting the run.
 */
#include "bench/bench_workload.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

#include "core/model/normalize.h"
#include "core/model/state_json.h"

namespace tikra::bench {
namespace {

// Read only when workload() first runs, so a size chosen after that has no effect.
WorkspaceSize gSize = largeWorkspace();
bool gFailed = false;

std::filesystem::path makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tikra-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the benchmark");
  return pattern;
}

}  // namespace

bool takeSizeArgument(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--size=";
  // Compacts the remaining arguments in place: for {prog, --size=tiny, --x}, argc becomes 2 and
  // argv[1] is --x.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with(kFlag)) {
      argv[kept++] = argv[i];
      continue;
    }
    const auto name = argument.substr(kFlag.size());
    if (name == "large") {
      gSize = largeWorkspace();
    } else if (name == "tiny") {
      gSize = tinyWorkspace();
    } else {
      std::cerr << "unknown size \"" << name << "\" (large or tiny)\n";
      return false;
    }
  }
  argc = kept;
  return true;
}

const WorkspaceSize& chosenSize() {
  return gSize;
}

const Workload& workload() {
  // Built on first use, from whichever size gSize holds at that moment.
  static const Workload built = [] {
    auto generated = generateWorkspace(gSize);
    Workload w;
    w.now = generated.now;
    w.document = std::move(generated.document);
    w.text = w.document.dump();
    auto normalized = model::normalizeState(w.document, w.now);
    if (normalized.droppedTotal != 0)
      reportFailure("normalisation dropped " + std::to_string(normalized.droppedTotal) +
                    " generated records");
    w.state = std::move(normalized.state);
    return w;
  }();
  return built;
}

Session::Session()
    : folder_(makeTempFolder()),
      site_(std::make_unique<store::StorageSite>(folder_)),
      store_(std::make_unique<store::StateStore>(*site_)),
      tracker_(std::make_unique<store::Tracker>(*store_, store_->initializeStorage().state)),
      context_{*tracker_, hooks_, [] { return workload().now; }} {
  // Members are constructed in declaration order, so the tracker exists before the workload
  // replaces its state.
  tracker_->replaceState(workload().document);
}

Session::~Session() {
  // Released in reverse order of dependence (tracker, store, site) before the folder is removed.
  tracker_.reset();
  store_.reset();
  site_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

Session& session() {
  static Session shared;
  return shared;
}

void reportFailure(std::string_view what) {
  // The mutex keeps reports from several threads from interleaving on stderr.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cerr << "benchmark failure: " << what << "\n";
  gFailed = true;
}

bool anyFailure() {
  return gFailed;
}

}  // namespace tikra::bench
