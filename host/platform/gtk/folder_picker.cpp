#include "host/platform/gtk/folder_picker.h"

#include "host/platform/gtk/main_loop.h"

namespace tikra::platform::gtk {

std::optional<std::string> FolderPicker::pick(const std::string& title) {
  auto pending = std::make_shared<Pending>();
  auto answer = pending->answer.get_future();
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return std::nullopt;
    id = ++nextId_;
    pending_.emplace(id, pending);
  }
  postToMainLoop([this, id, title] { open(id, title); });
  return answer.get();
}

void FolderPicker::open(std::uint64_t id, const std::string& title) {
  std::shared_ptr<Pending> pending;
  {
    std::lock_guard lock(mutex_);
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    pending = found->second;
  }
  // Unlocked from here: a dialog may answer while it is being shown, and settling takes the lock.
  // The dialog fields are only touched on the main thread.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  pending->dialog = dialog;
  pending->responseHandler = g_signal_connect_data(
      dialog, "response", G_CALLBACK(onResponse), new Response{this, id},
      [](gpointer data, GClosure*) { delete static_cast<Response*>(data); }, GConnectFlags{});
  // Settling releases the dialog; it must survive until show() has returned.
  g_object_ref(dialog);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  g_object_unref(dialog);
}

void FolderPicker::onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  const auto* target = static_cast<Response*>(data);
  std::optional<std::string> folder;
  if (response == GTK_RESPONSE_ACCEPT) {
    // Null for a location that is not a local folder; the page then sees a cancel.
    if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      folder = path;
      g_free(path);
    }
  }
  target->picker->settle(target->id, std::move(folder));
}

void FolderPicker::settle(std::uint64_t id, std::optional<std::string> folder) {
  std::shared_ptr<Pending> pending;
  {
    std::lock_guard lock(mutex_);
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    pending = found->second;
    pending_.erase(found);
  }
  pending->answer.set_value(std::move(folder));
  release(*pending);
}

void FolderPicker::shutdown() {
  std::map<std::uint64_t, std::shared_ptr<Pending>> open;
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    open.swap(pending_);
  }
  for (auto& [id, pending] : open) {
    pending->answer.set_value(std::nullopt);
    release(*pending);
  }
}

void FolderPicker::release(Pending& pending) {
  if (!pending.dialog) return;
  // Disconnect first: destroying an open dialog may answer it once more.
  g_signal_handler_disconnect(pending.dialog, pending.responseHandler);
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(pending.dialog));
  g_object_unref(pending.dialog);
  pending.dialog = nullptr;
}

}  // namespace tikra::platform::gtk
