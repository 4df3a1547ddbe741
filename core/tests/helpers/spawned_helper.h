// The store tests' second process (store_process_helper.cpp) run as a real process: its output
// read a line at a time, and it can be waited for or killed outright (SIGKILL, no clean-up), as a
// crash or a power cut would end it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/tests/helpers/test_paths.h"

namespace tikra::testing {

class SpawnedHelper {
 public:
  explicit SpawnedHelper(std::vector<std::string> args) {
    args.insert(args.begin(), storeHelperPath());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~SpawnedHelper() {
    if (pid_ > 0) kill();
    if (out_ >= 0) ::close(out_);
  }
  SpawnedHelper(const SpawnedHelper&) = delete;
  SpawnedHelper& operator=(const SpawnedHelper&) = delete;

  bool started() const { return pid_ > 0; }

  // The next whole line it printed, without its end; nullopt once it closed its output.
  std::optional<std::string> readLine() {
    while (true) {
      const auto end = buffered_.find('\n');
      if (end != std::string::npos) {
        auto line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      char chunk[256];
      const auto n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffered_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Every line it prints until it ends, then its exit status (-1 unless it exited).
  int finish(std::vector<std::string>& lines) {
    while (auto line = readLine()) lines.push_back(std::move(*line));
    return wait();
  }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    wait();
  }

 private:
  int wait() {
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = 0;
  int out_ = -1;
  std::string buffered_;
};

}  // namespace tikra::testing
