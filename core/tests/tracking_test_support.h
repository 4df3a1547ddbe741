// The fixture of the timer and entry tests: the master-data fixture (a live tracker over a real
// store, recorded hook events, a settable clock) with the tracking events recorded as well, and
// a small workspace: projects p and q, activity "a" of p (billable), "nb" of p (not billable),
// "old" of p (archived), "qa" of q. Times are local clock times of June 2026 (1 June is a Monday).
#pragma once

#include <optional>
#include <string>

#include "core/tests/blocked_test_support.h"
#include "core/tests/helpers/masterdata_fixture.h"

namespace tikra::testing {

class TrackingTest : public MasterDataTest {
 protected:
  void SetUp() override {
    MasterDataTest::SetUp();
    for (const char* name :
         {"timer:started", "timer:stopped", "entry:created", "entry:updated", "entry:deleted"}) {
      hooks_.on(name, [this, name](const model::Json& payload) {
        heard_.push_back({name, payload});
      });
    }
    load(workspace());
    clock_ = localMs(2026, 6, 1, 9);
  }

  static model::Json workspace() {
    const auto activity = [](const char* id, const char* projectId, bool billable,
                             bool archived = false) {
      return model::Json{{"id", id},
                         {"projectId", projectId},
                         {"name", id},
                         {"billable", billable},
                         {"archived", archived}};
    };
    return {{"activityScope", "project"},
            {"selectedProjectId", "p"},
            {"projects", {{{"id", "p"}, {"name", "Website"}}, {{"id", "q"}, {"name", "Shop"}}}},
            {"activities",
             {activity("a", "p", true), activity("nb", "p", false),
              activity("old", "p", true, true), activity("qa", "q", true)}}};
  }

  // Puts records straight into the live state, as if they had been loaded.
  void put(const model::Entry& entry) {
    tracker_->change([&](model::State& state) { state.entries.push_back(entry); });
    heard_.clear();
  }
  void put(const model::BlockedArea& area) {
    tracker_->change([&](model::State& state) { state.blockedAreas.push_back(area); });
  }
  void runTimer(model::Ms startedAt, std::string note = "", std::string projectId = "p") {
    tracker_->change([&](model::State& state) {
      state.activeTimer = model::ActiveTimer{projectId, std::nullopt, startedAt, note, true, {}};
      state.selectedProjectId = projectId;
    });
  }

  static model::Entry entry(std::string id, model::Ms start, model::Ms durationMs,
                            std::string projectId = "p") {
    model::Entry e;
    e.id = std::move(id);
    e.projectId = std::move(projectId);
    e.startTime = start;
    e.durationMs = durationMs;
    e.createdAt = start;
    return e;
  }
  static model::Entry invoiced(model::Entry e, std::string invoiceId = "inv") {
    e.invoiced = true;
    e.invoiceId = std::move(invoiceId);
    return e;
  }

  std::optional<model::Entry> stored(const std::string& id) const {
    for (const auto& e : tracker_->state().entries) {
      if (e.id == id) return e;
    }
    return std::nullopt;
  }
};

}  // namespace tikra::testing
