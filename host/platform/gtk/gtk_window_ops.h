// WindowOps for the main GTK window. Fullscreen state is tracked from the window's state
// events, so isFullscreen() answers what the window manager actually did. close() ends the
// window's run through `closeWindow`, the same way its close button does; it does not go
// through a delete event, which GTK drops while a modal folder picker holds the grab.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <functional>

#include "host/platform/gtk/folder_picker.h"
#include "host/platform/window_ops.h"

namespace tikra::platform::gtk {

class GtkWindowOps final : public WindowOps {
 public:
  // `window` must outlive this object.
  GtkWindowOps(GtkWindow* window, std::function<void()> closeWindow);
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
  std::function<void()> closeWindow_;
  std::atomic<bool> fullscreen_{false};
  FolderPicker picker_;
};

}  // namespace tikra::platform::gtk
