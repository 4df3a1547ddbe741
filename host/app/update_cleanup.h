// Removes the leftovers of a self-update beside the executable: `<exe>.old` and `.<exe>.new`.
// Runs once on its own thread after a delay (10 s at start-up) so that a just-finished update
// has released its files; every error is ignored, a locked file simply stays.
#pragma once

#include <chrono>
#include <filesystem>

namespace tikra::app {

// Starts the detached cleanup thread; throws "failed to spawn thread" when it cannot.
void startStaleUpdateCleanup(const std::filesystem::path& executable,
                             std::chrono::milliseconds delay = std::chrono::seconds(10));

// The cleanup itself, without the delay.
void removeStaleUpdateFiles(const std::filesystem::path& executable);

}  // namespace tikra::app
