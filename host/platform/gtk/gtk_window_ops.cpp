/*
 * Carries out window operations on a GTK window: a state-event handler keeps an atomic fullscreen
 * flag current, fullscreen requests go straight to GTK, and close runs the given callback.
 */
#include "host/platform/gtk/gtk_window_ops.h"

namespace tikra::platform::gtk {

GtkWindowOps::GtkWindowOps(GtkWindow* window, std::function<void()> closeWindow)
    : window_(window), closeWindow_(std::move(closeWindow)), picker_(window) {
  g_signal_connect(window_, "window-state-event", G_CALLBACK(onStateChanged), this);
}

GtkWindowOps::~GtkWindowOps() {
  // Removes the state handler so no later event reaches a destroyed object.
  g_signal_handlers_disconnect_by_data(window_, this);
}

gboolean GtkWindowOps::onStateChanged(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<GtkWindowOps*>(self)->fullscreen_.store(
      (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  return FALSE;
}

void GtkWindowOps::setFullscreen(bool fullscreen) {
  if (fullscreen) {
    gtk_window_fullscreen(window_);
  } else {
    gtk_window_unfullscreen(window_);
  }
}

void GtkWindowOps::close() {
  closeWindow_();
}

}  // namespace tikra::platform::gtk
