// Entries brought in from another time tracker's export, stored as one change: all of them or,
// when anything is refused, none. Projects, activities and customers are found by their folded
// names (core/masterdata/name_lookup.h, equal names only) and made when missing: a project with
// the record's customer, an activity shared under the `global` scope and the project's own
// otherwise. An entry with the same project, start and duration as one stored or one earlier in
// the batch is a duplicate: skipped and counted, so importing a file twice adds nothing. An entry
// shorter than a second (no timer stop stores one) is skipped and counted too.
// Each entry passes the checks a manual entry passes (limits, blocked areas); a refusal names the
// record's line in the file as {line} next to the core's reason. A running timer in the file
// starts as the running timer (at its own start) unless one runs already: the same one counts as
// a duplicate, another is refused (errors.timerAlreadyRunning).
// Hook events: project:created, entry:created per entry, timer:started.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/masterdata/context.h"

namespace tikra::tracking {

struct ImportRecord {
  int line = 0;  // where it lies in the file, for refusals
  std::string project;
  std::string activity;  // empty: none
  std::string customer;  // empty: none
  std::string note;
  model::Ms start = 0;
  model::Ms durationMs = 0;
  std::optional<bool> billable;  // nullopt: the project's and activity's default
};

struct ImportBatch {
  std::vector<ImportRecord> entries;
  std::optional<ImportRecord> timer;  // durationMs unused
};

struct ImportReport {
  int entries = 0;
  int duplicates = 0;
  int tooShort = 0;
  int projects = 0;
  int activities = 0;
  int customers = 0;
  bool timerStarted = false;
};

// Stores the batch. With `dryRun`, checks it all the same and answers the same report without
// changing anything. Refusals: import.errors.recordRefused {line, reason} around the core's
// refusal of a record, errors.timerAlreadyRunning.
masterdata::Outcome<ImportReport> importEntries(masterdata::Context& ctx, const ImportBatch& batch,
                                                std::string_view language, bool dryRun);

}  // namespace tikra::tracking
