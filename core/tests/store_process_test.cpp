#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>

#include "core/store/tracker.h"
#include "core/tests/helpers/store_fixture.h"

namespace tikra::store {
namespace {

using testing::eventually;
using testing::TempFolder;

struct HelperRun {
  int status = -1;
  std::string output;
};

// Runs the helper executable as a process of its own and collects what it prints.
HelperRun runHelper(const std::filesystem::path& folder, const std::string& label, int count) {
  std::vector<std::string> args = {TIKRA_STORE_HELPER, folder.string(), label,
                                   std::to_string(count)};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int fds[2];
  HelperRun run;
  if (::pipe(fds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned == 0) {
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(fds[0]);
  return run;
}

TEST(StoreProcesses, AnotherProcesssWriteReachesThisWindow) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  const auto run = runHelper(folder.path(), "other", 1);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "converged 2\n");
  EXPECT_TRUE(eventually([&] { return tracker.state().company.name == "other0"; }));
  EXPECT_EQ(store.storageStatus().revision, 2);
}

TEST(StoreProcesses, ConcurrentWritersInTwoProcessesConvergeAndLoseNoRevision) {
  TempFolder folder;
  StorageSite site(folder.path());
  StateStore store(site);
  Tracker tracker(store, store.initializeStorage().state);
  constexpr int kEach = 25;
  auto other = std::async(std::launch::async, [&] { return runHelper(folder.path(), "p", kEach); });
  for (int i = 0; i < kEach; ++i) {
    tracker.change([&](model::State& state) { state.company.name = "t" + std::to_string(i); });
    tracker.flushPersistence();
  }
  EXPECT_TRUE(eventually([&] {
    return model::serializeState(tracker.state()) == testing::storedDocument(folder.path());
  }));
  const auto run = other.get();
  ASSERT_EQ(run.status, 0) << run.output;
  // Every write stores exactly one above the revision it found: none was lost or overwritten.
  const auto finalRevision = testing::storedRow(folder.path())->revision;
  EXPECT_EQ(finalRevision, 1 + 2 * kEach);
  EXPECT_EQ(run.output, "converged " + std::to_string(finalRevision) + "\n");
  EXPECT_TRUE(eventually([&] {
    return model::serializeState(tracker.state()) == testing::storedDocument(folder.path());
  }));
}

}  // namespace
}  // namespace tikra::store
