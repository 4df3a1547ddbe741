// Reading other time trackers' exports into an ImportBatch (import_entries.h):
//   timew     the JSON list `timew export` writes: {id, start, end, tags, annotation} with UTC
//             times like 20240101T080000Z. An interval without an end is the running timer. Tags
//             name project and activity: a tag the mapping names gives its project (and
//             activity); otherwise the first tag is the project and the second the activity.
//             Record numbers count lines as the export writes them (one interval per line after
//             the opening bracket).
//   toggl     a detailed-report CSV: Client, Project, Task (the activity), Description (the note),
//             Billable, Start date, Start time, End date, End time, Duration; other columns are
//             ignored, Client and Task may be missing.
//   clockify  a detailed-report CSV: Project, Client, Description, Task, Billable, Start Date,
//             Start Time, End Date, End Time, Duration (h); times may carry AM/PM.
//   csv       any CSV with the columns project, start, and end or duration (optional activity,
//             customer, note, billable); `columns` names other headers for them.
// Dates read "YYYY-MM-DD", "DD.MM.YYYY" or "MM/DD/YYYY" (month first, as those exports write it
// by default), times "HH:MM[:SS]" with an optional AM/PM, on the local clock; the generic CSV
// also takes "YYYY-MM-DDTHH:MM[:SS]" with "Z" or an offset. Durations use the duration grammar
// (duration_text.h). Header names compare folded (case and accents ignored).
// A record without a project takes `defaultProject` when one is given. A text cell that starts
// like a spreadsheet formula ("=", "@", or "+"/"-" before anything but a digit or a space) is
// refused: it came from a tampered or broken file.
// Refusals (nothing is read): import.errors.wrongFormat {format}, badRecord {line},
// noProject {line}, formulaCell {line}, unclosedQuote {line}.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tracking/import_entries.h"

namespace tikra::tracking {

enum class ImportFormat { Timew, Toggl, Clockify, Csv };

// "timew", "toggl", "clockify" or "csv".
std::optional<ImportFormat> parseImportFormat(std::string_view name);

struct TagTarget {
  std::string project;
  std::string activity;  // empty: none
};

struct ImportOptions {
  std::map<std::string, TagTarget> tags;       // tag (folded) → what it names
  std::map<std::string, std::string> columns;  // field → header of the generic CSV
  std::string defaultProject;
};

ImportBatch readImport(ImportFormat format, std::string_view text, const ImportOptions& options);

}  // namespace tikra::tracking
