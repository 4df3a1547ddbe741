/*
 * Finds the engine's web processes among all processes and ends with SIGKILL those whose parent
 * chain leads back to this program, counting the kills. It reads every process's parent and name
 * from /proc once, then checks each candidate against that one snapshot.
 */
#include "host/platform/gtk/web_process_kill.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tikra::platform::gtk {
namespace {

struct ProcessInfo {
  pid_t parent = 0;
  std::string name;
};

// Every process's parent and name from /proc/<pid>/stat: "pid (name) state ppid …". The name may
// hold spaces and parentheses, so it ends at the last ')'.
std::map<pid_t, ProcessInfo> processes() {
  std::map<pid_t, ProcessInfo> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const auto name = entry.path().filename().string();
    // Only all-digit entries of /proc are processes; entries such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    // A process that ended meanwhile, or a line without a parenthesised name, is skipped.
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (!(rest >> state >> parent)) continue;
    found[static_cast<pid_t>(std::stol(name))] = {parent, line.substr(open + 1, close - open - 1)};
  }
  return found;
}

bool descendsFrom(const std::map<pid_t, ProcessInfo>& all, pid_t pid, pid_t ancestor) {
  // Walks up the parent links; pid 1 ends the walk, and at most 64 steps bound it, so a looping
  // chain cannot run forever.
  for (int depth = 0; depth < 64 && pid > 1; ++depth) {
    const auto it = all.find(pid);
    if (it == all.end()) return false;
    pid = it->second.parent;
    if (pid == ancestor) return true;
  }
  return false;
}

}  // namespace

int killWebProcesses() {
  const auto all = processes();
  const pid_t self = getpid();
  int killed = 0;
  for (const auto& [pid, info] : all) {
    // The kernel keeps 15 characters of a process name: "WebKitWebProces".
    if (!std::string("WebKitWebProcess").starts_with(info.name) || info.name.size() < 15) continue;
    if (descendsFrom(all, pid, self) && kill(pid, SIGKILL) == 0) ++killed;
  }
  return killed;
}

}  // namespace tikra::platform::gtk
