// One command line invocation's hold on the data: the data folder's site, a store opened on the
// chosen workspace (--workspace, else the one the window opens) and its tracker, and the context
// the core's operations take. Changes go through the tracker like a window's, so they are written
// with the store's revision rule and a running window or serve host takes them at once. Closing
// waits until the last change is stored.
// With an app password or encryption set up, opening asks for the password once (`askPassword`),
// checks it as the lock screen does and opens the data with the data key; a wrong password
// refuses with appLock.wrong ("Wrong password.") before anything is read or changed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/masterdata/context.h"
#include "core/plugins/hook_bus.h"
#include "core/safety/secret.h"
#include "core/store/state_store.h"
#include "core/store/storage_site.h"
#include "core/store/tracker.h"

namespace tikra::cli {

class CliSession {
 public:
  // `workspace`: a workspace's id, or its name as name_lookup.h matches names.
  CliSession(const std::filesystem::path& dataFolder, const std::optional<std::string>& workspace,
             const std::function<safety::Secret()>& askPassword);
  ~CliSession();
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  masterdata::Context& context() { return *context_; }
  store::Tracker& tracker() { return *tracker_; }
  store::StateStore& store() { return *store_; }
  const std::string& language() const { return language_; }
  // Waits until every change is stored; throws UserError errors.persistFailed when it was not.
  void finish();

 private:
  store::StorageSite site_;
  std::unique_ptr<store::StateStore> store_;
  std::unique_ptr<store::Tracker> tracker_;
  plugins::HookBus hooks_;
  std::optional<masterdata::Context> context_;
  std::string language_;
};

// What a command that only reads needs: the chosen workspace's document, the language and the
// time it was read at.
struct WorkspaceView {
  model::State state;
  std::string language;
  model::Ms now = 0;
};

// Reads the chosen workspace for a command that changes nothing: the document as stored, without
// its invoices (no listing shows them), on one connection and with no writer or watcher thread.
// What only a full open handles — no record yet, a record that needs repair, sealed data, a
// database that does not open — goes through a CliSession, which creates, repairs or refuses
// as a window would; so does everything behind an app password, which is asked first.
WorkspaceView readWorkspace(const std::filesystem::path& dataFolder,
                            const std::optional<std::string>& workspace,
                            const std::function<safety::Secret()>& askPassword);

// The language refusals are written in: the interface language the data folder's preferences
// name.
std::string languageOf(const std::filesystem::path& dataFolder);

}  // namespace tikra::cli
