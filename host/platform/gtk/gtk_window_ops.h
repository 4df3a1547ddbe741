// WindowOps for the main GTK window. Fullscreen state is tracked from the window's state
// events, so isFullscreen() answers what the window manager actually did. close() asks the
// window to close exactly like its close button does.
#pragma once

#include <gtk/gtk.h>

#include <atomic>

#include "host/platform/gtk/folder_picker.h"
#include "host/platform/window_ops.h"

namespace tikra::platform::gtk {

class GtkWindowOps final : public WindowOps {
 public:
  // `window` must outlive this object.
  explicit GtkWindowOps(GtkWindow* window);
  ~GtkWindowOps() override;

  bool isFullscreen() override { return fullscreen_.load(); }
  void setFullscreen(bool fullscreen) override;
  void close() override;
  std::optional<std::string> pickFolder(const std::string& title) override {
    return picker_.pick(title);
  }

  // After the main loop ended: answers open folder pickers as cancelled.
  void shutdown() { picker_.shutdown(); }

 private:
  static gboolean onStateChanged(GtkWidget* widget, GdkEventWindowState* event, gpointer self);

  GtkWindow* const window_;
  std::atomic<bool> fullscreen_{false};
  FolderPicker picker_;
};

}  // namespace tikra::platform::gtk
