// The command line on a data folder behind an app password, with and without encryption: the real
// program, run as its own process, gets the password on stdin (a script's way) or types it on a
// pseudo-terminal (a person's way).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "core/safety/app_security.h"
#include "core/store/storage_site.h"
#include "host/cli/cli_session.h"
#include "host/tests/program_path.h"
#include "host/tests/storage_test_host.h"

namespace tikra::cli {
namespace {

constexpr std::string_view kPassword = "correct horse";

struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readAll(int fd) {
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  return text;
}

int exitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char*> argv(std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The program with `arguments`, `input` as its whole stdin (a pipe, never a terminal).
Finished runProgram(std::vector<std::string> arguments, std::string_view input) {
  arguments.insert(arguments.begin(), testing::programPath());
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  for (const int fd : {in[1], out[0], err[0]}) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  const bool spawned = ::posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr,
                                     argv(arguments).data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  for (const int fd : {in[0], out[1], err[1]}) ::close(fd);
  if (!spawned) return {};
  // Small enough for the pipe's buffer, so writing before reading cannot block.
  [[maybe_unused]] const auto written = ::write(in[1], input.data(), input.size());
  ::close(in[1]);
  Finished finished;
  finished.out = readAll(out[0]);
  finished.err = readAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  finished.status = exitStatus(pid);
  return finished;
}

class PasswordTest : public ::testing::TestWithParam<bool> {
 protected:
  // A project, then an app password; with the parameter set, the data is encrypted as well.
  PasswordTest() {
    store::StorageSite site(folder_);
    site.preferences().set("tikranext-locale", "en");
    {
      CliSession session(folder_, std::nullopt, {});
      session.tracker().change([](model::State& state) {
        model::Project project;
        project.id = "w";
        project.name = "Website";
        state.projects.push_back(project);
      });
      session.finish();
    }
    store::StateStore store(site);
    store.initializeStorage();
    safety::AppSecurity security(site.preferences(), {1000, 1000});
    security.setPassword(store, safety::Secret(), safety::Secret(kPassword));
    if (GetParam()) security.setEncryption(store, true, safety::Secret(kPassword));
  }
  ~PasswordTest() override { std::filesystem::remove_all(folder_); }

  Finished run(std::vector<std::string> arguments, std::string_view input) {
    arguments.insert(arguments.begin(), {"--data-dir", folder_.string()});
    return runProgram(std::move(arguments), input);
  }

  std::filesystem::path folder_ = testing::freshFolder("tikra-cli-password");
};

TEST_P(PasswordTest, EveryCommandAsksAndAWrongPasswordChangesNothing) {
  const std::string right = std::string(kPassword) + "\n";
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out;  // contained in stdout
    std::string err;  // all of stderr
  } cases[] = {
      {{"projects", "--format", "csv"}, right, 0, "Website,,active,0.00\n", ""},
      {{"start", "website"}, "correct horsE\n", 1, "", "tikranext start: Wrong password.\n"},
      {{"start", "website"}, "", 1, "", "tikranext start: Wrong password.\n"},
      {{"status"}, right, 1, "No timer running", ""},
      {{"start", "website"}, right, 0, "Started Website", ""},
      {{"status", "--json"}, std::string(kPassword) + "\r\n", 0, R"("project":"Website")", ""},
      {{"stop"}, std::string(kPassword), 0, "Stopped Website", ""},
      {{"log", "--format", "csv"}, "correct\n", 1, "", "tikranext log: Wrong password.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " with \"" + c.input + "\"");
    const auto result = run(c.arguments, c.input);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    EXPECT_EQ(result.err, c.err);
  }
  // No password, no data: a session that cannot ask is refused too.
  EXPECT_THROW(CliSession(folder_, std::nullopt, {}), UserError);
  store::StorageSite(folder_).preferences().set("tikranext-locale", "de");
  EXPECT_EQ(run({"status"}, "falsch\n").err, "tikranext status: Falsches Passwort.\n");
}

// On a terminal the prompt shows, the typed password does not, and the echo is back afterwards.
TEST_P(PasswordTest, ATerminalPromptsWithoutEcho) {
  std::vector<std::string> arguments = {testing::programPath(), "--data-dir", folder_.string(),
                                        "projects"};
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execv(arguments[0].c_str(), argv(arguments).data());
    ::_exit(127);
  }
  std::string shown;
  char chunk[256];
  pollfd ready{terminal, POLLIN, 0};
  while (shown.find("Password: ") == std::string::npos) {
    ASSERT_EQ(::poll(&ready, 1, 20000), 1) << "no prompt: " << shown;
    const auto n = ::read(terminal, chunk, sizeof chunk);
    ASSERT_GT(n, 0) << shown;
    shown.append(chunk, n);
  }
  const std::string typed = std::string(kPassword) + "\n";
  ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // Linux answers EIO once the program closed its side: that is the end of its output.
  while (::poll(&ready, 1, 20000) == 1) {
    const auto n = ::read(terminal, chunk, sizeof chunk);
    if (n <= 0) break;
    shown.append(chunk, n);
  }
  termios after{};
  const bool readable = ::tcgetattr(terminal, &after) == 0;
  ::close(terminal);
  EXPECT_EQ(exitStatus(pid), 0) << shown;
  EXPECT_NE(shown.find("Website"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(kPassword), std::string::npos) << shown;
  if (readable) {
    EXPECT_NE(after.c_lflag & ECHO, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(AppLockAndEncryption, PasswordTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test) {
                           return test.param ? "Encrypted" : "AppLockOnly";
                         });

}  // namespace
}  // namespace tikra::cli
