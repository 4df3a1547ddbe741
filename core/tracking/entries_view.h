// The entries list of the main view: one project's entries, filtered, newest first, with the
// activity filter's choices, the sums, the running timer's part and which empty text applies.
// It reads the state the caller holds (inside tracker.read()) in one pass over the entries and
// copies only what the rows show, so it stays cheap on a workspace with years of entries.
// The live time is left out of every sum: the page adds now − startedAt while it shows it.
// A view asks for a window of the list (the rows on screen) and gets those rows with the
// length and the sums of the whole list; rows that tie on their start keep the order the
// entries are stored in. Because the page holds only a window, it also learns here which of
// the rows it has selected are still selectable, and where the row its range selection starts
// from stands now.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/period.h"
#include "core/util/row_window.h"

namespace tikra::tracking {

struct EntriesQuery {
  std::optional<std::string> projectId;  // absent: the selected project
  Period period = Period::All;
  std::string activityFilter = "all";  // "all", "none" (no or no longer fitting activity), an id
  bool onlyOpen = false;
};

// The part of the list the page holds, and what it asks about the rows it does not hold.
struct EntriesWindow {
  RowWindow rows;                        // the rows wanted; by default all of them
  std::vector<std::string> selectedIds;  // answered in EntriesView::selected
  std::optional<std::string> anchorId;   // answered in EntriesView::anchorIndex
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
  std::vector<EntryRow> rows;               // the window's rows; rows[0] is row `from` of the list
  std::size_t from = 0;
  std::size_t count = 0;  // rows of the whole list, filters applied
  // Of the window's selectedIds, those still rows of the list and neither invoiced nor live, in
  // the order asked.
  std::vector<std::string> selected;
  std::optional<std::size_t> anchorIndex;  // the anchor's row, while it is one of the list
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
                        std::string_view language, const EntriesWindow& window = {});

}  // namespace tikra::tracking
