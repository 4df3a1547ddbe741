// Shared pieces of the store tests: a data folder with its site, a writer that can be held at
// the start of a write, and waiting for a condition with a deadline instead of fixed sleeps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/store/database.h"
#include "core/store/state_store.h"
#include "core/tests/helpers/temp_folder.h"
#include "core/workspace/workspaces.h"

namespace tikra::testing {

// Blocks the writer thread in StoreHooks::beforeWrite while closed.
class WriteGate {
 public:
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  // Called by the writer: counts arrivals and waits while closed.
  void pass() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  // Waits until `count` writes have reached the gate.
  bool waitForArrivals(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= count; });
  }
  std::function<void()> hook() {
    return [this] { pass(); };
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int arrived_ = 0;
};

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// The stored row of `recordId`, read on a connection of its own.
inline std::optional<store::StateRow> storedRow(const std::filesystem::path& folder,
                                                const std::string& recordId = "current") {
  store::Database database(folder / "tikranext.db");
  return database.readState(recordId);
}

// The stored document as the program would print it (normalised, serialised).
inline std::string storedDocument(const std::filesystem::path& folder,
                                  const std::string& recordId = "current") {
  const auto row = storedRow(folder, recordId);
  if (!row) return {};
  const auto parsed = model::Json::parse(row->data);
  return model::serializeState(model::normalizeState(parsed, 0).state);
}

inline workspace::CreateWorkspaceRequest request(std::string type, std::string name = "") {
  workspace::CreateWorkspaceRequest request;
  request.type = std::move(type);
  request.name = std::move(name);
  return request;
}

inline store::StoreHooks gatedHooks(WriteGate& gate) {
  store::StoreHooks hooks;
  hooks.beforeWrite = gate.hook();
  return hooks;
}

// The watcher never polls; only announcements wake it.
inline store::StoreHooks withoutPolling() {
  store::StoreHooks hooks;
  hooks.pollInterval = std::chrono::hours(1);
  return hooks;
}

// An entry of project "p1" with its own minute (the `n`th) on 1 January 2026.
inline model::Entry entryNamed(const std::string& id, int n) {
  model::Entry entry;
  entry.id = id;
  entry.projectId = "p1";
  entry.startTime = 1767225600000 + model::Ms{60000} * n;
  entry.durationMs = 60000;
  entry.createdAt = entry.startTime;
  return entry;
}

// A state with one project, "p1", for entries to belong to.
inline model::State stateWithProject() {
  auto state = model::createEmptyState();
  model::Project project;
  project.id = "p1";
  project.name = "Shared";
  project.createdAt = 1;
  state.projects.push_back(project);
  state.selectedProjectId = "p1";
  return state;
}

inline model::State stateNamed(const std::string& companyName) {
  auto state = model::createEmptyState();
  state.company.name = companyName;
  return state;
}

}  // namespace tikra::testing
