/*
 * Builds the main window from its definition and later maximises it when app::shouldMaximize
 * rejects the monitor's physical size. monitorOf finds the monitor the window lies on and falls
 * back to the primary one.
 */
#include "host/platform/gtk/main_window.h"

#include "host/app/fit_check.h"

namespace tikra::platform::gtk {

namespace {

GdkMonitor* monitorOf(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // Realising creates the native window the monitor lookup needs; without it gtk_widget_get_window
  // gives null.
  gtk_widget_realize(GTK_WIDGET(window));
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, native)) return monitor;
  }
  return gdk_display_get_primary_monitor(display);
}

}  // namespace

GtkWindow* createMainWindow(const app::WindowDefinition& definition) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, definition.title.c_str());
  gtk_window_set_default_size(window, definition.width, definition.height);
  GdkGeometry minimum{};
  minimum.min_width = definition.minWidth;
  minimum.min_height = definition.minHeight;
  // With GDK_HINT_MIN_SIZE, GTK reads only the minimum fields; the rest of the zeroed struct is
  // ignored.
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  if (definition.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  return window;
}

void fitToMonitor(GtkWindow* window, const app::WindowDefinition& definition) {
  GdkMonitor* monitor = monitorOf(window);
  if (!monitor) return;
  GdkRectangle logical{};
  gdk_monitor_get_geometry(monitor, &logical);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  // GDK gives logical pixels, so both sides are scaled: a 1920x1080 logical monitor at scale 2
  // becomes 3840x2160 physical.
  const app::MonitorGeometry geometry{.physicalWidth = logical.width * scale,
                                      .physicalHeight = logical.height * scale,
                                      .scaleFactor = static_cast<double>(scale)};
  if (app::shouldMaximize(definition, geometry)) gtk_window_maximize(window);
}

}  // namespace tikra::platform::gtk
