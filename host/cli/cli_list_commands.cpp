// log, report, projects and workspaces: reading the workspace the way the timesheet does.
#include <algorithm>
#include <map>
#include <ostream>

#include "core/masterdata/queries.h"
#include "core/text/text_catalog.h"
#include "core/tracking/local_time.h"
#include "core/tracking/period_names.h"
#include "core/tracking/timesheet_csv.h"
#include "core/tracking/timesheet_row.h"
#include "core/tracking/timesheet_view.h"
#include "core/util/json_writer.h"
#include "core/util/user_error.h"
#include "core/workspace/workspaces.h"
#include "host/cli/cli_commands.h"
#include "host/cli/cli_names.h"
#include "host/cli/cli_output.h"
#include "host/cli/cli_session.h"

namespace tikra::cli {
namespace {

// The widest span of days a filter can name; the custom period needs a first and a last day.
constexpr std::string_view kFirstDay = "0001-01-01";
constexpr std::string_view kLastDay = "9999-12-31";

// Without a value, --from means the first day and --to the last day of the widest span. A named
// span's end is exclusive, so the last day is the day of the millisecond before it; a one-day span
// therefore gives the same day for both.
std::string dayOf(const std::optional<std::string>& text, model::Ms now, bool last,
                  std::string_view option) {
  if (!text) return std::string(last ? kLastDay : kFirstDay);
  const auto span = tracking::namedDays(*text, now);
  if (!span) throw UsageError(std::string(option) + ": \"" + *text + "\" names no day");
  return tracking::dateText(tracking::localDayOf(last ? span->to - 1 : span->from));
}

// Without --from or --to the filter covers all time. Either option switches to a custom span whose
// missing end defaults to the widest, so --from alone runs to the last day.
tracking::TimesheetFilter filterOf(const Invocation& call, const model::State& state, model::Ms now,
                                   std::string_view language) {
  tracking::TimesheetFilter filter;
  const auto from = call.value("--from");
  const auto to = call.value("--to");
  filter.period = tracking::Period::All;
  if (from || to) {
    filter.period.reset();
    filter.firstDay = dayOf(from, now, false, "--from");
    filter.lastDay = dayOf(to, now, true, "--to");
    // YYYY-MM-DD texts compare as strings in calendar order.
    if (filter.lastDay < filter.firstDay) throw UsageError("--to lies before --from");
  }
  if (const auto project = call.value("--project"))
    filter.project = projectNamed(state, *project).id;
  if (const auto customer = call.value("--customer")) {
    filter.customer = customerNamed(state, *customer).id;
  }
  // The activity is resolved after the project. While the project filter still holds "all", the
  // activity is looked up without a project scope; otherwise it is looked up within the chosen
  // project.
  if (const auto activity = call.value("--activity")) {
    const auto scope = filter.project == "all" ? std::string() : filter.project;
    filter.activity = activityNamed(state, *activity, scope, language).id;
  }
  filter.search = call.value("--search").value_or("");
  return filter;
}

// The filtered entries, oldest first.
std::vector<const model::Entry*> filteredEntries(const Invocation& call, const model::State& state,
                                                 const tracking::TimesheetRows& rows, model::Ms now,
                                                 std::string_view language) {
  const auto filter = filterOf(call, state, now, language);
  auto entries = tracking::timesheetView(state, rows, filter, now, language).entries;
  std::reverse(entries.begin(), entries.end());
  return entries;
}

void appendMember(std::string& out, std::string_view name, std::string_view text) {
  out += '"';
  out += name;
  out += "\":";
  appendJsonString(out, text);
}

// One line per entry as scripts read it, written as it is made: a log may hold every entry.
void writeEntriesJson(std::ostream& out, const std::vector<const model::Entry*>& entries,
                      const tracking::TimesheetRows& rows) {
  // Output is built in 64 KiB blocks and written out whenever a block reaches that size, so the
  // text of a long log is never held whole. The extra 4096 bytes reserved leave room for the entry
  // that crosses the limit.
  constexpr std::size_t kBlock = 1 << 16;
  std::string block = "[";
  block.reserve(kBlock + 4096);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto row = rows.row(*entries[i]);
    // Each entry after the first is preceded by a comma and a newline, giving one object per line.
    block += i ? ",\n{" : "\n{";
    appendMember(block, "id", row.entry->id);
    block += ",\"startTime\":" + std::to_string(row.entry->startTime);
    block += ",\"durationMs\":" + std::to_string(row.entry->durationMs) + ',';
    appendMember(block, "project", row.projectName);
    block += ',';
    // An entry without an activity writes an empty activity string.
    appendMember(block, "activity", row.activity ? row.activityName : std::string_view());
    block += ',';
    appendMember(block, "customer", row.customerName());
    block += ',';
    appendMember(block, "note", row.entry->note);
    block += row.entry->billable ? ",\"billable\":true" : ",\"billable\":false";
    block += row.entry->invoiced ? ",\"invoiced\":true}" : ",\"invoiced\":false}";
    if (block.size() >= kBlock) {
      out << block;
      block.clear();
    }
  }
  // The array closes on its own line; with no entries the output is "[", a newline, "]" and a
  // newline.
  block += "\n]\n";
  out << block;
}

void printRows(Io& io, Format format, const std::vector<Column>& columns, const Rows& rows,
               const std::vector<bool>& numeric) {
  // Exactly one of the three branches matches the format.
  if (format == Format::Table) printTable(io, columns, rows);
  if (format == Format::Csv) printCsv(io, columns, rows);
  if (format == Format::Json) printJson(io, columns, rows, numeric);
}

// ISO week "YYYY-Www": the week belongs to the year of its Thursday.
std::string weekKey(tracking::Day day) {
  using std::chrono::days;
  // Subtracting the weekday offset and adding three days lands on the week's Thursday. The year of
  // that Thursday names the week, so days around New Year can belong to the neighbouring year.
  const auto thursday = day - days{tracking::weekdayOf(day)} + days{3};
  const std::chrono::year_month_day date{thursday};
  const tracking::Day januaryFirst{date.year() / std::chrono::January / 1};
  // The week number counts whole weeks from January 1 of that year, plus one. A Thursday 9 days
  // after January 1 gives 9 / 7 + 1 = 2, written "-W02".
  const auto week = (thursday - januaryFirst).count() / 7 + 1;
  return std::to_string(static_cast<int>(date.year())) + (week < 10 ? "-W0" : "-W") +
         std::to_string(week);
}

std::string groupKey(const std::string& by, const tracking::TimesheetRow& row) {
  const auto day = tracking::localDayOf(row.entry->startTime);
  if (by == "day") return tracking::dateText(day);
  if (by == "week") return weekKey(day);
  // The first seven characters of the date text, "YYYY-MM".
  if (by == "month") return tracking::dateText(day).substr(0, 7);
  if (by == "project") return std::string(row.projectName);
  if (by == "activity") return row.activity ? std::string(row.activityName) : std::string();
  // Only the six keys accepted by groupsOf arrive here, and customer is the one left.
  return std::string(row.customerName());
}

// Splits --by at commas, with "project" as the default; "day,project" gives two keys. An empty
// piece, as in "day," or an empty value, matches no known key and is a usage error. The loop runs
// at least once, so at least one key always comes back.
std::vector<std::string> groupsOf(const Invocation& call) {
  std::vector<std::string> keys;
  const auto text = call.value("--by").value_or("project");
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto comma = std::min(text.find(',', start), text.size());
    const auto key = text.substr(start, comma - start);
    static const std::vector<std::string> known = {"day",     "week",     "month",
                                                   "project", "activity", "customer"};
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      throw UsageError("--by takes day, week, month, project, activity, customer, not \"" + key +
                       '"');
    }
    keys.push_back(key);
    start = comma + 1;
  }
  return keys;
}

}  // namespace

int runLog(const Invocation& call, Io& io) {
  const auto format = formatOf(call, io);
  const auto view = readWorkspace(dataFolder(call), call.workspace, io.askPassword);
  const auto& state = view.state;
  const tracking::TimesheetRows rows(state, view.language);
  const auto entries = filteredEntries(call, state, rows, view.now, view.language);
  // JSON is streamed entry by entry, and CSV comes from the timesheet's own export. The table
  // shows local start, end, duration and the names.
  if (format == Format::Json) {
    writeEntriesJson(io.out, entries, rows);
  } else if (format == Format::Csv) {
    io.out << tracking::timesheetCsv(state, rows, entries, view.language) << '\n';
  } else {
    Rows table;
    for (const auto* entry : entries) {
      const auto row = rows.row(*entry);
      table.push_back({localStamp(entry->startTime),
                       localStamp(entry->startTime + entry->durationMs).substr(11),
                       clockDuration(entry->durationMs), std::string(row.projectName),
                       row.activity ? std::string(row.activityName) : std::string(),
                       std::string(row.customerName()), entry->note});
    }
    printTable(
        io,
        {{"Start"}, {"End"}, {"Duration", true}, {"Project"}, {"Activity"}, {"Customer"}, {"Note"}},
        table);
  }
  return 0;
}

int runReport(const Invocation& call, Io& io) {
  const auto format = formatOf(call, io);
  const auto keys = groupsOf(call);
  const auto view = readWorkspace(dataFolder(call), call.workspace, io.askPassword);
  // Sums are keyed by the whole group tuple. std::map orders rows by the keys in --by order, so
  // "month,project" lists months first and projects within each month.
  std::map<std::vector<std::string>, model::Ms> sums;
  model::Ms total = 0;
  const tracking::TimesheetRows rows(view.state, view.language);
  for (const auto* entry : filteredEntries(call, view.state, rows, view.now, view.language)) {
    const auto row = rows.row(*entry);
    std::vector<std::string> group;
    for (const auto& key : keys) group.push_back(groupKey(key, row));
    sums[group] += entry->durationMs;
    total += entry->durationMs;
  }
  std::vector<Column> columns;
  for (const auto& key : keys) columns.push_back({key});
  columns.push_back({"duration", true});
  columns.push_back({"hours", true});
  Rows table;
  for (const auto& [group, ms] : sums) {
    auto line = group;
    line.push_back(clockDuration(ms));
    line.push_back(decimalHours(ms));
    table.push_back(std::move(line));
  }
  // Only the table gets a total row, labelled in the first key column; CSV and JSON carry only the
  // groups. keys is never empty, so front() is valid.
  if (format == Format::Table) {
    std::vector<std::string> sum(keys.size(), "");
    sum.front() = "total";
    sum.push_back(clockDuration(total));
    sum.push_back(decimalHours(total));
    table.push_back(std::move(sum));
  }
  // Only the hours column is flagged numeric; the duration column stays clock text.
  std::vector<bool> numeric(keys.size() + 2, false);
  numeric.back() = true;
  printRows(io, format, columns, table, numeric);
  return 0;
}

int runProjects(const Invocation& call, Io& io) {
  const auto format = formatOf(call, io);
  const auto view = readWorkspace(dataFolder(call), call.workspace, io.askPassword);
  const auto& state = view.state;
  const auto totals = masterdata::getProjectTotals(state);
  Rows table;
  // Every project is listed, archived ones included; a project without tracked time shows 0 hours.
  for (const auto& project : state.projects) {
    const auto* customer = masterdata::getProjectCustomer(state, project.id);
    const auto total = totals.find(project.id);
    const auto ms = total == totals.end() ? 0 : total->second;
    table.push_back({project.name, customer ? customer->name : std::string(),
                     project.archived ? "archived" : "active", decimalHours(ms)});
  }
  printRows(io, format, {{"name"}, {"customer"}, {"status"}, {"hours", true}}, table,
            {false, false, false, true});
  return 0;
}

int runWorkspaces(const Invocation& call, Io& io) {
  const auto format = formatOf(call, io);
  // Workspaces are read through a full session, since both the listing and the opened workspace
  // come from its store.
  CliSession session(dataFolder(call), call.workspace, io.askPassword);
  const auto opened = session.store().activeWorkspace().id;
  Rows table;
  for (const auto& record : workspace::listWorkspaces(session.store())) {
    // The first workspace has no name of its own; the window shows it by its default name.
    const auto name = record.name.empty()
                          ? text::t(session.language(), "app.sidebar.defaultWorkspace")
                          : record.name;
    // The session's active workspace is marked "yes" in the opened column.
    table.push_back({record.id, name, std::string(workspace::toString(record.type)),
                     std::string(workspace::toString(record.status)),
                     record.id == opened ? "yes" : ""});
  }
  printRows(io, format, {{"id"}, {"name"}, {"type"}, {"status"}, {"opened"}}, table, {});
  return 0;
}

}  // namespace tikra::cli
