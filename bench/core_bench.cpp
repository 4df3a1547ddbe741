// The core's figures for the performance budgets, on a generated workspace (bench_workload.h).
// Every figure is wall-clock time; store operations run against a real database with the writer
// thread, and each checks its own outcome so a broken operation fails the run instead of
// producing a fast but meaningless number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

#include "bench/bench_workload.h"
#include "core/invoice_document/invoice_layout.h"
#include "core/invoice_document/pdf_render.h"
#include "core/invoicing/bank_overlay.h"
#include "core/invoicing/invoice_builder.h"
#include "core/invoicing/invoice_panel.h"
#include "core/masterdata/projects.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/model/time_units.h"
#include "core/safety/backup_service.h"
#include "core/tracking/blocked_operations.h"
#include "core/tracking/blocked_placement.h"
#include "core/tracking/blocked_queries.h"
#include "core/tracking/budget_status.h"
#include "core/tracking/calendar_view.h"
#include "core/tracking/entries_view.h"
#include "core/tracking/local_time.h"
#include "core/tracking/statistics.h"
#include "core/tracking/timesheet_csv.h"
#include "core/tracking/timesheet_view.h"

namespace tikra::bench {
namespace {

using model::Json;
using model::Ms;

using model::kHourMs;

// Runs one benchmark body and turns an exception into a reported failure.
void guarded(benchmark::State& state, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    reportFailure(e.what());
    state.SkipWithError(e.what());
  }
}

void normalizeMoved(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    std::optional<model::NormalizeResult> result;
    for (auto _ : state) {
      state.PauseTiming();
      result.reset();
      Json copy = w.document;
      state.ResumeTiming();
      result = model::normalizeState(std::move(copy), w.now);
    }
    if (result && result->droppedTotal != 0) reportFailure("normalisation dropped records");
  });
}

// Times `normalize`; the previous result is let go outside the timing.
template <typename Normalize>
void timeNormalizing(benchmark::State& state, Normalize normalize) {
  guarded(state, [&] {
    std::optional<model::NormalizeResult> result;
    for (auto _ : state) {
      state.PauseTiming();
      result.reset();
      state.ResumeTiming();
      result = normalize();
    }
  });
}

void normalizeInPlace(benchmark::State& state) {
  const Workload& w = workload();
  timeNormalizing(state, [&] { return model::normalizeState(w.document, w.now); });
}

// What opening a workspace does with the stored text: parse it (entries are normalised as they
// are parsed), then normalise the rest.
void parseAndNormalize(benchmark::State& state) {
  const Workload& w = workload();
  timeNormalizing(state,
                  [&] { return model::normalizeState(model::parseDocument(w.text), w.now); });
}

void serialize(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    std::string text;
    for (auto _ : state) {
      state.PauseTiming();
      text = std::string();
      state.ResumeTiming();
      text = model::serializeState(w.state);
    }
    if (text.size() < w.text.size() / 2) reportFailure("the serialised document is too short");
  });
}

// The project the store operations edit: the first one, which every size has.
std::string editedProject() {
  return workload().state.projects.front().id;
}

void requireStored(store::Tracker& tracker) {
  if (tracker.persistFailed()) throw std::runtime_error("the change was not stored");
}

// `waitUntilStored`: the figure ends when the write landed; otherwise when the operation
// returned, with the writer drained (untimed) before the next one.
void projectEdit(benchmark::State& state, bool waitUntilStored) {
  auto& ctx = session().context();
  const std::string id = editedProject();
  guarded(state, [&] {
    int round = 0;
    for (auto _ : state) {
      masterdata::updateProject(ctx, id, Json{{"hourlyRate", 100 + 5 * (round++ % 2)}});
      if (!waitUntilStored) state.PauseTiming();
      ctx.tracker.flushPersistence();
      requireStored(ctx.tracker);
      if (!waitUntilStored) state.ResumeTiming();
    }
  });
}

// Operations one after the other without waiting: they meet a write in flight.
void projectEditBackToBack(benchmark::State& state) {
  auto& ctx = session().context();
  const std::string id = editedProject();
  guarded(state, [&] {
    int round = 0;
    for (auto _ : state) {
      masterdata::updateProject(ctx, id, Json{{"hourlyRate", 100 + 5 * (round++ % 2)}});
    }
    ctx.tracker.flushPersistence();
    requireStored(ctx.tracker);
  });
}

// A weekly series for the coming year, on free time (Sunday mornings), so the placement check
// has to look at every entry and every area before it may add it.
Json newSeries() {
  const auto day = tracking::localDayOf(workload().now);
  auto sunday = day;
  while (tracking::weekdayOf(sunday) != 6) sunday += std::chrono::days{1};
  return {{"startTime", tracking::localInstant(sunday, 360)},
          {"durationMs", kHourMs},
          {"label", "Lauftreff"},
          {"locked", false},
          {"repeat",
           {{"freq", "weekly"},
            {"weekdays", {6}},
            {"until", tracking::dateText(sunday + std::chrono::days{364})}}}};
}

// The tracker knows the entries' times here, as it does once a write has followed the last
// change of entries; before that, the check walks the entry records (blocked/placement_check).
void addBlockedSeries(benchmark::State& state) {
  auto& tracker = session().tracker();
  const Json record = newSeries();
  guarded(state, [&] {
    for (auto _ : state) {
      const auto added = tracking::addBlockedArea(tracker, record, workload().now);
      state.PauseTiming();
      tracking::deleteBlockedArea(tracker, added.id);
      tracker.flushPersistence();
      requireStored(tracker);
      state.ResumeTiming();
    }
  });
}

// The check as it runs without the entries' times: a walk over every entry record.
void placementCheck(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    Json record = newSeries();
    record["id"] = "blocked-planned";
    const auto area = tracking::readBlockedArea(record);
    for (auto _ : state) tracking::checkPlacement(w.state, area, w.state.blockedAreas, w.now);
  });
}

void occurrencesOfAYear(benchmark::State& state) {
  const Workload& w = workload();
  const auto lastDay = tracking::localDayOf(w.now) - std::chrono::days{1};
  const Ms from = tracking::localInstant(lastDay - std::chrono::days{364}, 0);
  guarded(state, [&] {
    std::size_t count = 0;
    for (auto _ : state) {
      count = tracking::occurrencesBetween(w.state.blockedAreas, from, w.now).size();
      benchmark::DoNotOptimize(count);
    }
    if (count == 0) reportFailure("a year without blocked occurrences");
  });
}

// From Monday 11:00 a two-hour slot has to jump past the lunch break.
void nextFreeSlot(benchmark::State& state) {
  const Workload& w = workload();
  auto monday = tracking::localDayOf(w.now) - std::chrono::days{30};
  while (tracking::weekdayOf(monday) != 0) monday += std::chrono::days{1};
  const Ms start = tracking::localInstant(monday, 660);
  guarded(state, [&] {
    Ms found = 0;
    for (auto _ : state) {
      found = tracking::nextFreeStart(w.state.blockedAreas, start, 2 * kHourMs);
      benchmark::DoNotOptimize(found);
    }
    if (found <= start) reportFailure("no jump past the lunch break");
  });
}

// The project with the most entries: the longest list the main view can be asked for.
std::string busiestProject(const model::State& state) {
  std::unordered_map<std::string, int> counts;
  for (const auto& entry : state.entries) ++counts[entry.projectId];
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// The list's sums with all its rows, or with the rows of one screen, as the page asks for them.
void entriesOfProject(benchmark::State& state, RowWindow rowsAsked) {
  const Workload& w = workload();
  guarded(state, [&] {
    tracking::EntriesQuery query;
    query.projectId = busiestProject(w.state);
    const tracking::EntriesWindow window{rowsAsked, {}, std::nullopt};
    std::size_t rows = 0;
    for (auto _ : state) {
      const auto view = tracking::entriesView(w.state, query, w.now, "en", window);
      rows = view.rows.size();
      benchmark::DoNotOptimize(view.projectTotalMs);
    }
    if (rows == 0) reportFailure("the busiest project lists no entries");
  });
}

// What the timesheet does when the user types a search over everything: fold and test every
// entry, sum what passes and make the rows of the first window the page shows.
void timesheetSearch(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    tracking::TimesheetFilter filter;
    filter.period = tracking::Period::All;
    filter.search = "uberarbeitet";
    constexpr std::size_t kWindow = 100;
    std::size_t found = 0;
    for (auto _ : state) {
      const tracking::TimesheetRows rows(w.state, "en");
      const auto view = tracking::timesheetView(w.state, rows, filter, w.now, "en");
      found = view.entries.size();
      for (std::size_t i = 0; i < std::min(kWindow, found); ++i) {
        benchmark::DoNotOptimize(rows.row(*view.entries[i]));
      }
      benchmark::DoNotOptimize(view.totalMs);
    }
    if (found == 0) reportFailure("the search found no entry");
    if (found == w.state.entries.size()) reportFailure("the search let every entry pass");
  });
}

// The CSV of every entry, as the export writes it (in German, with its decimal comma).
void timesheetCsvOfAll(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    tracking::TimesheetFilter filter;
    filter.period = tracking::Period::All;
    std::size_t written = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
      const tracking::TimesheetRows rows(w.state, "de");
      const auto view = tracking::timesheetView(w.state, rows, filter, w.now, "de");
      const auto csv = tracking::timesheetCsv(w.state, rows, view.entries, "de");
      written = view.entries.size();
      bytes = csv.size();
      benchmark::DoNotOptimize(csv.data());
    }
    // Every line holds at least its quotes, separators and fixed columns.
    constexpr std::size_t kLeastBytesPerLine = 60;
    if (written != w.state.entries.size() || bytes < written * kLeastBytesPerLine) {
      reportFailure("the CSV does not hold every entry");
    }
  });
}

// The statistics modal's one query for a period: figures, top lists, warnings and the trend.
void statisticsOf(benchmark::State& state, tracking::Period period) {
  const Workload& w = workload();
  guarded(state, [&] {
    tracking::TimesheetFilter filter;
    filter.period = period;
    std::size_t rows = 0;
    std::size_t buckets = 0;
    for (auto _ : state) {
      const tracking::TimesheetRows timesheetRows(w.state, "en");
      const auto s = tracking::statistics(w.state, timesheetRows, filter, w.now, "en");
      rows = s.figures.rowCount;
      buckets = s.trend.size();
      benchmark::DoNotOptimize(s.projectsByTime.data());
    }
    if (buckets == 0) reportFailure("the statistics draw no trend");
    if (period == tracking::Period::All && rows == 0)
      reportFailure("the statistics count no entry");
  });
}

// The budget bars of the sidebar's first rows, when each of them has a budget (on a workspace
// with fewer budgets, as many as there are).
void budgetsOfFirstFive(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    std::vector<std::string> ids;
    for (const auto& project : w.state.projects) {
      if (project.budget && ids.size() < 5) ids.push_back(project.id);
    }
    if (ids.empty()) {
      state.SkipWithError("no project has a budget");
      return reportFailure("no project has a budget");
    }
    std::size_t found = 0;
    for (auto _ : state) {
      const auto statuses = tracking::getProjectBudgetStatuses(w.state, ids, w.now);
      found = static_cast<std::size_t>(std::count_if(
          statuses.begin(), statuses.end(), [](const auto& status) { return status.has_value(); }));
      benchmark::DoNotOptimize(statuses.data());
    }
    if (found != ids.size()) reportFailure("a budget has no status");
  });
}

// An invoice of 500 entries of the busiest project (all of them when it has fewer), built and
// priced as creating one does (the preview is the same work): the project's open entries found
// among all entries, the line items, positions and totals, and the record as it is stored. The copy
// is made billable first (company data, a rate, a customer, 500 open billable entries) outside the
// timed part.
void invoiceOf500Entries(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    constexpr std::size_t kEntries = 500;
    auto billable = w.state;
    billable.company.name = "Studio Nord";
    billable.company.address = "Hafenstr. 1\n20457 Hamburg";
    invoicing::BuildRequest request;
    request.projectId = busiestProject(billable);
    request.now = w.now;
    request.language = "de";
    for (auto& project : billable.projects) {
      if (project.id != request.projectId) continue;
      project.hourlyRate = 95.5;
      if (!project.customerId && !billable.customers.empty()) {
        project.customerId = billable.customers.front().id;
      }
    }
    std::set<std::string, std::less<>> chosen;
    for (auto& entry : billable.entries) {
      if (entry.projectId != request.projectId || chosen.size() == kEntries) continue;
      entry.invoiced = false;
      entry.invoiceId.reset();
      entry.billable = true;
      chosen.insert(entry.id);
    }
    request.entryIds = chosen;
    std::size_t items = 0;
    for (auto _ : state) {
      const auto invoice = invoicing::buildInvoice(billable, request);
      const auto record = invoicing::toJson(invoice);
      items = invoice.lineItems.size();
      benchmark::DoNotOptimize(record.size());
    }
    // The tiny workspace has fewer entries than that; its invoice holds all of them.
    if (items == 0 || items != chosen.size()) {
      reportFailure("the invoice does not hold the chosen entries");
    }
  });
}

// The Monday of the week with the most entries: the fullest week the calendar can be asked for.
tracking::Day busiestMonday(const model::State& state) {
  std::unordered_map<std::int64_t, int> counts;
  for (const auto& entry : state.entries) {
    const auto day = tracking::localDayOf(entry.startTime);
    ++counts[(day - std::chrono::days{tracking::weekdayOf(day)}).time_since_epoch().count()];
  }
  const auto busiest =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return tracking::Day{std::chrono::days{busiest->first}};
}

void calendarWeek(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    const auto monday = busiestMonday(w.state);
    std::size_t shown = 0;
    for (auto _ : state) {
      const auto week = tracking::calendarRange(w.state, monday, 7, {}, w.now);
      shown = week.entries.size();
      benchmark::DoNotOptimize(week.totalMs);
    }
    if (shown == 0) reportFailure("the busiest week shows no entries");
  });
}

// The invoice panel of the project with the most invoices: its figures and every row's status
// and whether it may be discarded, asked again after every change of entries or invoices.
void invoicePanelOfBusiestBilledProject(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    std::unordered_map<std::string, int> invoicesPerProject;
    for (const auto& invoice : w.state.invoices) ++invoicesPerProject[invoice.summary().projectId];
    const auto busiest =
        std::max_element(invoicesPerProject.begin(), invoicesPerProject.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (busiest == invoicesPerProject.end()) return reportFailure("the workspace has no invoice");
    std::size_t rows = 0;
    for (auto _ : state) {
      const auto panel = invoicing::invoicePanel(w.state, busiest->first, std::nullopt);
      rows = panel["invoices"].size();
      benchmark::DoNotOptimize(rows);
    }
    if (rows != static_cast<std::size_t>(busiest->second))
      reportFailure("the panel misses invoices");
  });
}

void calendarYear(benchmark::State& state) {
  const Workload& w = workload();
  guarded(state, [&] {
    const std::chrono::year_month_day today{tracking::localDayOf(w.now)};
    const int year = static_cast<int>(today.year());
    Ms total = 0;
    for (auto _ : state) {
      const auto shown = tracking::calendarYear(w.state, year, {}, w.now);
      total = shown.totalMs;
      benchmark::DoNotOptimize(shown.days.size());
    }
    if (total == 0) reportFailure("the year view shows no time");
  });
}

// An invoice of 500 line items: the workspace's largest invoice, its items repeated in order
// until there are 500 (dates, activities and notes as generated), with its own positions.
Json invoiceOf500Lines(const model::State& state) {
  const auto largest = std::max_element(
      state.invoices.begin(), state.invoices.end(),
      [](const auto& a, const auto& b) { return a.text().size() < b.text().size(); });
  if (largest == state.invoices.end()) throw std::runtime_error("the workspace has no invoice");
  auto record = largest->json();
  const auto items = record["lineItems"];
  Json lines = Json::array();
  for (std::size_t i = 0; lines.size() < 500; ++i) lines.push_back(items[i % items.size()]);
  record["lineItems"] = std::move(lines);
  return record;
}

// `toPdf`: the PDF's bytes; else the display list as the preview receives it.
void invoiceDocument(benchmark::State& state, bool toPdf) {
  const Workload& w = workload();
  guarded(state, [&] {
    const auto record = invoiceOf500Lines(w.state);
    const auto company = invoicing::documentCompany(record["company"], w.state.company);
    std::size_t pages = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
      const auto input = invoice_document::documentInput(record, &company, "Keine Tätigkeit");
      const auto list = invoice_document::layoutInvoice(input, "de");
      pages = list.pages.size();
      if (toPdf) {
        const auto pdf = invoice_document::renderPdf(list);
        bytes = pdf.starts_with("%PDF-") ? pdf.size() : 0;
      } else {
        bytes = invoice_document::displayListJson(list).dump().size();
      }
      benchmark::DoNotOptimize(bytes);
    }
    // 500 items over timesheet pages of at most 28 need 18 pages at least.
    if (pages < 18 || bytes == 0) reportFailure("the document does not hold every line item");
  });
}

// The data key of an installation with at-rest encryption, derived once with the real count.
const safety::BackupKey& encryptionKey() {
  static const safety::BackupKey key = [] {
    auto made = safety::createDataKey("Grüße an das Büro");
    return safety::BackupKey{std::move(made.key), std::move(made.parameters)};
  }();
  return key;
}

// The backup as the page asks for it: the document with its files, laid out as text; plain, or
// sealed with the data key (`key` active).
void backupMade(benchmark::State& state, const safety::BackupKey& key) {
  const Workload& w = workload();
  guarded(state, [&] {
    std::size_t bytes = 0;
    bool encrypted = !key.active();
    for (auto _ : state) {
      const auto made = safety::makeBackupDocument(session().tracker(), session().store(),
                                                   {"de", "light"}, w.now, key);
      bytes = made.text.size();
      encrypted = made.encrypted;
      benchmark::DoNotOptimize(bytes);
    }
    if (bytes < model::serializeState(w.state).size()) {
      reportFailure("the backup is smaller than the document");
    }
    if (encrypted != key.active()) reportFailure("the backup is not encrypted as asked");
  });
}

// Reading the backup text, opening it with the current key when encrypted, validating,
// normalising and storing the whole document.
void restoreMade(benchmark::State& state, const safety::BackupKey& key) {
  const Workload& w = workload();
  guarded(state, [&] {
    auto& tracker = session().tracker();
    // A restore marks onboarding done; so is it in the document restored, so it reads the same.
    tracker.change([](model::State& s) { s.settings.onboardingCompleted = true; }, {"settings"});
    tracker.flushPersistence();
    const auto expected = model::serializeState(tracker.state());
    const auto text =
        safety::makeBackupDocument(tracker, session().store(), {"de", "light"}, w.now, key).text;
    int dropped = -1;
    for (auto _ : state) {
      // The large workspace's encrypted backup is beyond the size limit (parseBackupText would
      // refuse it); its line measures the work a restore does past that check.
      auto document = safety::openBackup(
          key.active() ? model::Json::parse(text) : safety::parseBackupText(text), key);
      if (!document) {
        reportFailure("the backup does not open with the current key");
        break;
      }
      const auto result =
          safety::restoreBackup(tracker, std::move(*document), safety::RestoreMode::Everything);
      tracker.flushPersistence();
      dropped = result.droppedTotal;
    }
    if (dropped != 0) reportFailure("the restore dropped records");
    if (model::serializeState(tracker.state()) != expected) {
      reportFailure("the restored document differs");
    }
  });
}

// Operations that wait for their write outside the timed part run a fixed number of times:
// left to the minimum time, a few hundred untimed writes of a large document would follow.
void registerAll() {
  const auto add = [](const char* name, auto fn) {
    return benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  add("normalizeState/moved", normalizeMoved);
  add("normalizeState/in_place", normalizeInPlace);
  add("serializeState", serialize);
  add("load/parse_and_normalize", parseAndNormalize);
  add("backup/plain", [](benchmark::State& s) { backupMade(s, {}); })->Iterations(4);
  add("backup/restore_plain", [](benchmark::State& s) { restoreMade(s, {}); })->Iterations(4);
  add("backup/encrypted", [](benchmark::State& s) {
    backupMade(s, encryptionKey());
  })->Iterations(4);
  add("backup/restore_encrypted", [](benchmark::State& s) {
    restoreMade(s, encryptionKey());
  })->Iterations(4);
  add("store/update_project/returns", [](benchmark::State& s) {
    projectEdit(s, false);
  })->Iterations(8);
  add("store/update_project/stored", [](benchmark::State& s) {
    projectEdit(s, true);
  })->Iterations(4);
  add("store/update_project/back_to_back", projectEditBackToBack);
  add("store/add_blocked_series/returns", addBlockedSeries)->Iterations(8);
  add("blocked/placement_check", placementCheck);
  add("blocked/occurrences_of_a_year", occurrencesOfAYear);
  add("blocked/next_free_start", nextFreeSlot);
  add("tracking/entries_of_project", [](benchmark::State& s) { entriesOfProject(s, {}); });
  add("tracking/entries_of_project/screenful", [](benchmark::State& s) {
    entriesOfProject(s, {0, 50});
  });
  add("tracking/timesheet_search", timesheetSearch);
  add("tracking/timesheet_csv_of_all", timesheetCsvOfAll);
  add("statistics/current_year",
      [](benchmark::State& s) { statisticsOf(s, tracking::Period::Year); });
  add("statistics/all", [](benchmark::State& s) { statisticsOf(s, tracking::Period::All); });
  add("budget/first_five_projects", budgetsOfFirstFive);
  add("calendar/busiest_week", calendarWeek);
  add("calendar/year", calendarYear);
  add("invoicing/invoice_of_500_entries", invoiceOf500Entries);
  add("invoicing/panel_of_busiest_billed_project", invoicePanelOfBusiestBilledProject);
  add("invoice/pdf_of_500_lines", [](benchmark::State& s) { invoiceDocument(s, true); });
  add("invoice/preview_of_500_lines", [](benchmark::State& s) { invoiceDocument(s, false); });
}

}  // namespace
}  // namespace tikra::bench

int main(int argc, char** argv) {
  if (!tikra::bench::takeSizeArgument(argc, argv)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  tikra::bench::registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return tikra::bench::anyFailure() ? 1 : 0;
}
