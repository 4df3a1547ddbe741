/*
 * Reads the timew JSON export and three CSV layouts into an ImportBatch. readImport picks a reader
 * by format. For CSV it first parses the whole table and refuses an unclosed quote. Each reader
 * builds one ImportRecord per interval or row and checks its name cells and defaults with
 * nameRecord. It turns dates and durations into start and durationMs and throws on the first bad
 * record, so either every record is read or none is.
 */
#include "core/tracking/import_formats.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "core/masterdata/name_lookup.h"
#include "core/tracking/duration_text.h"
#include "core/tracking/import_fields.h"
#include "core/util/csv_reader.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

using import::badRecord;
using import::refuseFormula;

[[noreturn]] void wrongFormat(std::string_view format) {
  throw UserError("import.errors.wrongFormat", {{"format", std::string(format)}});
}

// The project and activity a record names, its defaults applied and its cells checked.
void nameRecord(ImportRecord& record, const ImportOptions& options) {
  // Each text cell is checked before the default project is applied, so a blank project still ends
  // as noProject when there is no default.
  for (const auto* cell : {&record.project, &record.activity, &record.customer, &record.note}) {
    refuseFormula(*cell, record.line);
  }
  if (js::isBlank(record.project)) record.project = options.defaultProject;
  if (js::isBlank(record.project)) {
    throw UserError("import.errors.noProject", {{"line", record.line}});
  }
}

// --- timew export -----------------------------------------------------------------------

// 20240101T080000Z
std::optional<model::Ms> timewInstant(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto text = value.get_ref<const std::string&>();
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return std::nullopt;
  // "20240101T080000Z" becomes "2024-01-01T08:00:00Z"; instantText then checks the digits and
  // reads the time as UTC.
  const auto date = text.substr(0, 4) + '-' + text.substr(4, 2) + '-' + text.substr(6, 2);
  const auto clock = text.substr(9, 2) + ':' + text.substr(11, 2) + ':' + text.substr(13, 2);
  return import::instantText(date + 'T' + clock + 'Z');
}

// Tags must be an array of strings, or null or absent. The first tag in order that the mapping
// names sets both project and activity, even an empty activity. Without such a tag, tags[0] and
// tags[1] are used.
void applyTags(ImportRecord& record, const nlohmann::json& tags, const ImportOptions& options) {
  std::vector<std::string> names;
  if (tags.is_array()) {
    for (const auto& tag : tags) {
      if (!tag.is_string()) badRecord(record.line);
      names.push_back(tag.get<std::string>());
    }
  } else if (!tags.is_null()) {
    badRecord(record.line);
  }
  for (const auto& name : names) {
    refuseFormula(name, record.line);
    const auto mapped = options.tags.find(masterdata::foldedName(name));
    if (mapped != options.tags.end()) {
      record.project = mapped->second.project;
      record.activity = mapped->second.activity;
      return;
    }
  }
  if (!names.empty()) record.project = names[0];
  if (names.size() > 1) record.activity = names[1];
}

ImportBatch readTimew(std::string_view text, const ImportOptions& options) {
  // With exceptions off, malformed JSON parses to a discarded value, which is not an array and so
  // is a wrong format.
  const auto intervals = nlohmann::json::parse(text, nullptr, false);
  if (!intervals.is_array()) wrongFormat("timew");
  ImportBatch batch;
  int line = 1;
  for (const auto& interval : intervals) {
    ++line;
    if (!interval.is_object() || !interval.contains("start")) wrongFormat("timew");
    ImportRecord record;
    record.line = line;
    const auto start = timewInstant(interval["start"]);
    if (!start) badRecord(line);
    record.start = *start;
    if (const auto note = interval.find("annotation"); note != interval.end()) {
      if (!note->is_string()) badRecord(line);
      record.note = note->get<std::string>();
    }
    applyTags(record, interval.value("tags", nlohmann::json()), options);
    nameRecord(record, options);
    const auto end = interval.find("end");
    if (end == interval.end()) {
      // Only one interval may lack an end; a second open one is a bad record.
      if (batch.timer) badRecord(line);
      batch.timer = std::move(record);
      continue;
    }
    const auto stop = timewInstant(*end);
    if (!stop || *stop < record.start) badRecord(line);
    record.durationMs = *stop - record.start;
    batch.entries.push_back(std::move(record));
  }
  return batch;
}

// --- CSV exports --------------------------------------------------------------------------

// The column of each field, by folded header name; -1 when the file has none.
class Columns {
 public:
  // With repeated headers, find returns the first matching column.
  explicit Columns(const std::vector<std::string>& header) {
    for (const auto& name : header) folded_.push_back(masterdata::foldedName(name));
  }
  int find(std::string_view header) const {
    const auto wanted = masterdata::foldedName(header);
    for (std::size_t i = 0; i < folded_.size(); ++i) {
      if (folded_[i] == wanted) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  std::vector<std::string> folded_;
};

// A missing column (-1) or a short row gives an empty cell instead of failing.
std::string cell(const CsvRecord& row, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.fields.size()) return {};
  return row.fields[static_cast<std::size_t>(column)];
}

ImportRecord recordOf(const CsvRecord& row, int project, int activity, int customer, int note) {
  ImportRecord record;
  record.line = row.line;
  record.project = cell(row, project);
  record.activity = cell(row, activity);
  record.customer = cell(row, customer);
  record.note = cell(row, note);
  return record;
}

// The header names one export format uses for each field.
struct CsvLayout {
  std::string_view format;
  std::string project, activity, customer, note, billable;
  std::string startDate, startTime, endDate, endTime, duration;
};

const CsvLayout kToggl{"toggl",       "Project",  "Task",       "Client",
                       "Description", "Billable", "Start date", "Start time",
                       "End date",    "End time", "Duration"};
const CsvLayout kClockify{"clockify",    "Project",  "Task",        "Client",
                          "Description", "Billable", "Start Date",  "Start Time",
                          "End Date",    "End Time", "Duration (h)"};

// The end is used only when both end columns exist. When the end cell fails to parse, the duration
// cell is used instead.
ImportBatch readLayout(const CsvTable& table, const CsvLayout& layout,
                       const ImportOptions& options) {
  const Columns columns(table.header);
  const int project = columns.find(layout.project);
  const int startDate = columns.find(layout.startDate);
  const int startTime = columns.find(layout.startTime);
  const int endDate = columns.find(layout.endDate);
  const int endTime = columns.find(layout.endTime);
  const int duration = columns.find(layout.duration);
  const bool hasEnd = endDate >= 0 && endTime >= 0;
  // Without a project column the format is wrong even when a default project is given, unlike the
  // generic CSV.
  if (project < 0 || startDate < 0 || startTime < 0 || (!hasEnd && duration < 0)) {
    wrongFormat(layout.format);
  }
  const int activity = columns.find(layout.activity);
  const int customer = columns.find(layout.customer);
  const int note = columns.find(layout.note);
  const int billable = columns.find(layout.billable);
  ImportBatch batch;
  batch.entries.reserve(table.records.size());
  for (const auto& row : table.records) {
    auto record = recordOf(row, project, activity, customer, note);
    nameRecord(record, options);
    const auto start = import::localDateTime(cell(row, startDate), cell(row, startTime));
    if (!start) badRecord(row.line);
    record.start = *start;
    const auto end =
        hasEnd ? import::localDateTime(cell(row, endDate), cell(row, endTime)) : std::nullopt;
    const auto length = end ? std::optional(*end - *start) : parseDurationText(cell(row, duration));
    // A negative length, such as an end earlier than the start, refuses the record.
    if (!length || *length < 0) badRecord(row.line);
    record.durationMs = *length;
    record.billable = import::flagText(cell(row, billable));
    batch.entries.push_back(std::move(record));
  }
  return batch;
}

ImportBatch readGeneric(const CsvTable& table, const ImportOptions& options) {
  const Columns columns(table.header);
  // A field named in options.columns is looked up under that header; otherwise under the field
  // name itself, so "Start" also matches "start".
  auto column = [&](const std::string& field) {
    const auto named = options.columns.find(field);
    return columns.find(named == options.columns.end() ? field : named->second);
  };
  const int project = column("project");
  const int start = column("start");
  const int end = column("end");
  const int duration = column("duration");
  if ((project < 0 && options.defaultProject.empty()) || start < 0 || (end < 0 && duration < 0)) {
    wrongFormat("csv");
  }
  const int activity = column("activity");
  const int customer = column("customer");
  const int note = column("note");
  const int billable = column("billable");
  ImportBatch batch;
  batch.entries.reserve(table.records.size());
  for (const auto& row : table.records) {
    auto record = recordOf(row, project, activity, customer, note);
    nameRecord(record, options);
    const auto from = import::instantText(cell(row, start));
    if (!from) badRecord(row.line);
    record.start = *from;
    const auto endText = cell(row, end);
    // A blank end falls back to the duration cell, but a non-blank end that does not parse refuses
    // the record.
    const auto to = js::isBlank(endText) ? std::nullopt : import::instantText(endText);
    if (!js::isBlank(endText) && !to) badRecord(row.line);
    const auto length = to ? std::optional(*to - *from) : parseDurationText(cell(row, duration));
    if (!length || *length < 0) badRecord(row.line);
    record.durationMs = *length;
    record.billable = import::flagText(cell(row, billable));
    batch.entries.push_back(std::move(record));
  }
  return batch;
}

}  // namespace

std::optional<ImportFormat> parseImportFormat(std::string_view name) {
  if (name == "timew") return ImportFormat::Timew;
  if (name == "toggl") return ImportFormat::Toggl;
  if (name == "clockify") return ImportFormat::Clockify;
  if (name == "csv") return ImportFormat::Csv;
  return std::nullopt;
}

// The timew reader gets the raw text. All other formats read the CSV table first, and an unclosed
// quote refuses the whole file before any row is read.
ImportBatch readImport(ImportFormat format, std::string_view text, const ImportOptions& options) {
  if (format == ImportFormat::Timew) return readTimew(text, options);
  const auto table = readCsv(text);
  if (table.unclosedQuoteLine > 0) {
    throw UserError("import.errors.unclosedQuote", {{"line", table.unclosedQuoteLine}});
  }
  if (format == ImportFormat::Toggl) return readLayout(table, kToggl, options);
  if (format == ImportFormat::Clockify) return readLayout(table, kClockify, options);
  return readGeneric(table, options);
}

}  // namespace tikra::tracking
