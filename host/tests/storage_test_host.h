// A host for command tests on real storage: a fresh data folder (and Downloads folder) per
// test, offered files saved into that folder unless a test asks otherwise, the process-wide
// StorageSite and core sessions, and a dispatcher with the storage, workspace, preference and
// security commands. Pages are recording sessions; reloading a page means closing it and opening
// another, as the real host does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "core/store/storage_site.h"
#include "host/bridge/dispatcher.h"
#include "host/commands/prefs_commands.h"
#include "host/commands/security_commands.h"
#include "host/commands/storage_commands.h"
#include "host/commands/workspace_commands.h"
#include "host/tests/recording_session.h"
#include "host/workspace/core_sessions.h"

namespace tikra::testing {

inline std::filesystem::path freshFolder(const std::string& stem) {
  std::random_device random;
  auto folder = std::filesystem::temp_directory_path() /
                (stem + "-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(folder);
  return folder;
}

// One page: its own recorder, so its stream can be read on its own. A page that goes closes
// its session first, as a real page does, so a write landing later never reaches a recorder
// that no longer exists.
struct Page {
  Page() = default;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  ~Page() { session->close(); }

  bridge::testing::Recorder recorder;
  std::shared_ptr<bridge::Session> session = recorder.session();
  int lastId = 0;
};

class StorageTestHost : public ::testing::Test {
 protected:
  StorageTestHost() {
    std::filesystem::create_directories(downloads);
    startHost();
  }

  ~StorageTestHost() override {
    stopHost();
    std::filesystem::remove_all(root);
  }

  // A new process on the same folders: pages opened before are gone.
  void restartHost() {
    stopHost();
    startHost();
  }

  std::unique_ptr<Page> openPage() { return std::make_unique<Page>(); }

  bridge::Json call(Page& page, const std::string& command,
                    bridge::Json args = bridge::Json::object()) {
    dispatcher->dispatch(page.session,
                         {{"id", ++page.lastId}, {"command", command}, {"args", std::move(args)}});
    return page.recorder.replyTo(page.lastId);
  }

  // The reply's value; fails the test when the call was refused.
  bridge::Json value(Page& page, const std::string& command,
                     bridge::Json args = bridge::Json::object()) {
    const auto reply = call(page, command, std::move(args));
    EXPECT_EQ(reply["ok"], true) << command << ": " << reply.dump();
    return reply.value("value", bridge::Json());
  }

  // The error value of a refused call; fails the test when it succeeded.
  bridge::Json error(Page& page, const std::string& command,
                     bridge::Json args = bridge::Json::object()) {
    const auto reply = call(page, command, std::move(args));
    EXPECT_EQ(reply["ok"], false) << command << ": " << reply.dump();
    return reply.value("error", bridge::Json());
  }

  const std::filesystem::path root = freshFolder("tikra-host-storage");
  const std::filesystem::path data = root / "data";
  const std::filesystem::path downloads = root / "Downloads";
  // How offered files leave the host; a test changes these before restartHost().
  host::Delivery delivery = host::Delivery::Folder;
  std::optional<std::filesystem::path> downloadsFolder = downloads;
  std::unique_ptr<store::StorageSite> site;
  std::unique_ptr<host::CoreSessions> sessions;
  std::unique_ptr<bridge::Dispatcher> dispatcher;

 private:
  void startHost() {
    std::filesystem::create_directories(data);
    site = std::make_unique<store::StorageSite>(data);
    sessions = std::make_unique<host::CoreSessions>(*site);
    dispatcher = std::make_unique<bridge::Dispatcher>([](bridge::Task task) { task(); });
    commands::registerStorageCommands(*dispatcher, *sessions,
                                      host::Downloads(delivery, downloadsFolder));
    commands::registerWorkspaceCommands(*dispatcher, *sessions);
    commands::registerPrefsCommands(*dispatcher, *sessions);
    commands::registerSecurityCommands(*dispatcher, *sessions);
  }

  void stopHost() {
    dispatcher.reset();
    sessions.reset();
    site.reset();
  }
};

}  // namespace tikra::testing
