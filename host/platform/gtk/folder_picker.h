// The native folder picker (one folder, no multiple selection) for a worker thread: pick() posts
// the dialog to the main loop, which shows it without waiting, and blocks only its caller until
// the user answers. shutdown() (main thread, after the loop ended) answers every open picker
// with "cancelled" and makes later picks answer so at once, so no worker waits forever.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tikra::platform::gtk {

class FolderPicker {
 public:
  explicit FolderPicker(GtkWindow* parent) : parent_(parent) {}
  FolderPicker(const FolderPicker&) = delete;
  FolderPicker& operator=(const FolderPicker&) = delete;

  // The chosen folder's path, or nullopt when cancelled. Never call on the main thread.
  std::optional<std::string> pick(const std::string& title);
  void shutdown();

 private:
  struct Pending {
    std::promise<std::optional<std::string>> answer;
    GtkFileChooserNative* dialog = nullptr;
    gulong responseHandler = 0;
  };
  struct Response {
    FolderPicker* picker;
    std::uint64_t id;
  };

  void open(std::uint64_t id, const std::string& title);
  void settle(std::uint64_t id, std::optional<std::string> folder);
  static void onResponse(GtkNativeDialog* dialog, gint response, gpointer data);
  static void release(Pending& pending);

  GtkWindow* const parent_;
  std::mutex mutex_;
  bool shutDown_ = false;
  std::uint64_t nextId_ = 0;
  std::map<std::uint64_t, std::shared_ptr<Pending>> pending_;
};

}  // namespace tikra::platform::gtk
