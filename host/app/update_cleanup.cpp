/*
 * Deletes the two update leftovers named after the executable, either directly or from a detached
 * thread that first sleeps for the given delay.
 */
#include "host/app/update_cleanup.h"

#include <stdexcept>
#include <system_error>
#include <thread>

namespace tikra::app {

void removeStaleUpdateFiles(const std::filesystem::path& executable) {
  const auto folder = executable.parent_path();
  const auto name = executable.filename().string();
  // For "dir/tikranext" this removes "dir/tikranext.old" and "dir/.tikranext.new"; the error_code
  // overload keeps a missing file from throwing.
  for (const auto& sibling : {folder / (name + ".old"), folder / ("." + name + ".new")}) {
    std::error_code ignored;
    std::filesystem::remove(sibling, ignored);
  }
}

void startStaleUpdateCleanup(const std::filesystem::path& executable,
                             std::chrono::milliseconds delay) {
  try {
    // The path and delay are captured by value because the detached thread outlives the caller's
    // arguments.
    std::thread([executable, delay] {
      std::this_thread::sleep_for(delay);
      removeStaleUpdateFiles(executable);
    }).detach();
  } catch (const std::system_error&) {
    throw std::runtime_error("failed to spawn thread");
  }
}

}  // namespace tikra::app
