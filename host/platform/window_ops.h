// What the page may do with its own window, and the native folder picker.
// isFullscreen, setFullscreen and close run on the platform's main thread. pickFolder is called
// from a worker thread and blocks it until the user answers; the dialog itself runs on the main
// thread, which never waits for it.
#pragma once

#include <optional>
#include <string>

namespace tikra::platform {

class WindowOps {
 public:
  virtual ~WindowOps() = default;

  virtual bool isFullscreen() = 0;
  virtual void setFullscreen(bool fullscreen) = 0;
  virtual void close() = 0;
  // The chosen folder's path, or nullopt when the user cancels.
  virtual std::optional<std::string> pickFolder(const std::string& title) = 0;
};

}  // namespace tikra::platform
