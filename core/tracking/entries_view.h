// The entries list of the main view: one project's entries, filtered, newest first, with the
// activity filter's choices, the sums, the running timer's part and which empty text applies.
// It reads the state the caller holds (inside tracker.read()) in one pass over the entries and
// copies only what the rows show, so it stays cheap on a workspace with years of entries.
// The live time is left out of every sum: the page adds now − startedAt while it shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/period.h"

namespace tikra::tracking {

struct EntriesQuery {
  std::optional<std::string> projectId;  // absent: the selected project
  Period period = Period::All;
  std::string activityFilter = "all";  // "all", "none" (no or no longer fitting activity), an id
  bool onlyOpen = false;
};

struct EntryRow {
  const model::Entry* entry = nullptr;
  const model::Activity* activity = nullptr;  // while it still fits the entry's project
  bool sameAsPrevious = false;
};

struct LiveTimer {
  const model::ActiveTimer* timer = nullptr;
  const model::Activity* activity = nullptr;
  bool onProject = false;  // it runs for the project shown, so the list shows a live row
  bool inFilter = false;   // and that row passes the filters
};

enum class EmptyKind { None, Project, OnlyOpen, Period };

struct EntriesView {
  const model::Project* project = nullptr;  // nullptr: no such project, or none selected
  std::vector<EntryRow> rows;
  std::optional<LiveTimer> timer;
  std::string activityFilter;                    // the filter in effect
  std::vector<model::Activity> activityOptions;  // active ones, then archived ones in use
  model::Ms filteredMs = 0;
  model::Ms projectTotalMs = 0;
  EmptyKind empty = EmptyKind::None;
  bool filtersSet = false;
};

// Pointers point into `state` and are valid while the caller holds it unchanged. `now` places
// today, this week (Monday to Sunday) and this month in local time; `language` orders the
// activity choices.
EntriesView entriesView(const model::State& state, const EntriesQuery& query, model::Ms now,
                        std::string_view language);

}  // namespace tikra::tracking
