/*
 * Runs posted tasks as one-shot idle sources at default priority, each owning a heap copy of its
 * task, with a shared stop flag checked both when posting and when running.
 */
#include "host/platform/gtk/main_loop.h"

#include <glib.h>

#include <atomic>
#include <exception>
#include <iostream>

namespace tikra::platform::gtk {

namespace {

using Task = std::function<void()>;

std::atomic<bool> stopped{false};

gboolean runTask(gpointer data) {
  if (stopped.load()) return G_SOURCE_REMOVE;
  // An exception must not unwind through GLib's C frames.
  try {
    (*static_cast<Task*>(data))();
  } catch (const std::exception& e) {
    std::cerr << "tikranext: a main-loop task failed: " << e.what() << '\n';
  }
  return G_SOURCE_REMOVE;
}

// GLib calls this when a source is removed, whether its task ran or was skipped.
void deleteTask(gpointer data) {
  delete static_cast<Task*>(data);
}

}  // namespace

void postToMainLoop(std::function<void()> task) {
  if (stopped.load()) return;
  g_idle_add_full(G_PRIORITY_DEFAULT, runTask, new Task(std::move(task)), deleteTask);
}

void stopMainLoopTasks() {
  stopped.store(true);
}

}  // namespace tikra::platform::gtk
