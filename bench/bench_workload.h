// What the core benchmarks work on, built once per run: the generated workspace as parsed JSON,
// its stored text and its normalised State, and a live window session (store and tracker) on a
// temporary data folder that holds it. The size is chosen on the command line (`--size=large`,
// the default, or `--size=tiny`) before the benchmarks start.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "bench/workspace_generator.h"
#include "core/masterdata/context.h"
#include "core/model/state.h"
#include "core/plugins/hook_bus.h"
#include "core/store/state_store.h"
#include "core/store/tracker.h"

namespace tikra::bench {

// Takes `--size=…` out of argv. Answers false (with a message on stderr) for an unknown size.
bool takeSizeArgument(int& argc, char** argv);
const WorkspaceSize& chosenSize();

struct Workload {
  model::Json document;
  std::string text;
  model::State state;
  model::Ms now = 0;
};

const Workload& workload();

// A window's session on a temporary data folder seeded with the workload; removed at exit.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  store::Tracker& tracker() { return *tracker_; }
  store::StateStore& store() { return *store_; }
  masterdata::Context& context() { return context_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<store::StorageSite> site_;
  std::unique_ptr<store::StateStore> store_;
  std::unique_ptr<store::Tracker> tracker_;
  plugins::HookBus hooks_;
  masterdata::Context context_;
};

Session& session();

// Benchmarks report a broken result through this instead of aborting the run; main() turns it
// into a failing exit status, so the test command notices a benchmark that no longer works.
void reportFailure(std::string_view what);
bool anyFailure();

}  // namespace tikra::bench
