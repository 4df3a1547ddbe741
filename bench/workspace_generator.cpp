/*
 * Builds a complete state document for benchmarks from a WorkspaceSize, a seed and a first year.
 * generateWorkspace first draws a calendar of days off. It then creates customers, projects with
 * the day spans they are active, activities, entries spread over the work days, invoices that mark
 * their entries, blocked areas, and fixed company and settings records. One SeededRandom is passed
 * through all of these in this fixed order. Changing the order, or the number of draws in any
 * step, changes every later value for the same seed. spans is filled in step with the projects
 * array and read by the same index when an entry picks its project.
 */
#include "bench/workspace_generator.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "bench/generated_invoices.h"
#include "bench/sample_texts.h"
#include "core/model/time_units.h"
#include "core/tracking/local_time.h"

namespace tikra::bench {
namespace {

using model::Json;
using model::kHourMs;
using model::kMinuteMs;
using model::Ms;
using tracking::Day;

// Working windows in minutes of the day. They end where the lunch break and the Friday meeting
// begin, so entries touch no blocked area; evenings belong to sport and appointments.
struct Window {
  // The minute of the day from which an entry may start.
  int start;
  // The latest minute at which an entry may end; makeEntry never runs past it.
  int end;
};
// 450 to 720 minutes is 7:30 to 12:00.
constexpr Window kMorning{450, 720};
// 780 to 990 minutes is 13:00 to 16:30.
constexpr Window kAfternoon{780, 990};
constexpr int kLunchMinute = 720;
constexpr int kMeetingMinute = 990;
// Badminton starts at 18:00 and appointments at 20:00.
constexpr int kSportMinute = 1080;
constexpr int kAppointmentMinute = 1200;

// The company logo, an SVG image stored inline as a data URI.
constexpr const char* kLogo =
    "data:image/svg+xml;base64,"
    "PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHdpZHRoPSI2NCIgaGVpZ2h0PSI2NCI+PGNpcm"
    "NsZSBjeD0iMzIiIGN5PSIzMiIgcj0iMjgiIGZpbGw9IiMyYTlkOGYiLz48dGV4dCB4PSIzMiIgeT0iNDAiIGZvbnQt"
    "c2l6ZT0iMjIiIHRleHQtYW5jaG9yPSJtaWRkbGUiIGZpbGw9IiNmZmYiPlNCPC90ZXh0Pjwvc3ZnPg==";
// Projects take these colours in turn, by index i % 8.
constexpr const char* kColors[] = {"red",  "orange", "yellow", "green",
                                   "teal", "blue",   "purple", "pink"};

// The prefix, the creation time in milliseconds and 13 hex digits, the same form the invoice ids
// use.
std::string recordId(SeededRandom& random, const char* prefix, Ms createdAt) {
  return std::string(prefix) + "-" + std::to_string(createdAt) + "-" + random.hex(13);
}

// January 1 of the given year.
Day firstDay(int year) {
  return std::chrono::sys_days{std::chrono::year{year} / std::chrono::January / 1};
}

// The first day on or after `day` with the given weekday (0 = Monday).
Day nextWeekday(Day day, int weekday) {
  while (tracking::weekdayOf(day) != weekday) day += std::chrono::days{1};
  return day;
}

// first is January 1 of the first year and days is the day count over all years. daysOff is kept
// sorted. workDays lists every other day in order, weekends included.
struct Calendar {
  Day first;
  int days = 0;
  std::set<Day> daysOff;
  std::vector<Day> workDays;

  // Index 0 is first, so an index counts days from the start of the calendar.
  Day day(std::int64_t index) const { return first + std::chrono::days{index}; }
};

Calendar makeCalendar(const WorkspaceSize& size, int firstYear, SeededRandom& random) {
  // The day count follows leap years: a calendar of 2024 alone has 366 days.
  Calendar calendar{
      firstDay(firstYear),
      static_cast<int>((firstDay(firstYear + size.years) - firstDay(firstYear)).count()),
      {},
      {}};
  for (int year = 0; year < size.years; ++year) {
    const Day start = firstDay(firstYear + year);
    const auto length = (firstDay(firstYear + year + 1) - start).count();
    // Draws until it has daysOffPerYear distinct days; insert reports a repeat, and a repeat is
    // not counted. The bound on length keeps the loop finite when more days off are asked for than
    // the year has.
    for (int taken = 0; taken < size.daysOffPerYear && taken < length;) {
      if (calendar.daysOff.insert(start + std::chrono::days{random.between(0, length - 1)}).second)
        ++taken;
    }
  }
  // Every day not drawn as a day off becomes a work day, in date order.
  for (int i = 0; i < calendar.days; ++i) {
    if (!calendar.daysOff.count(calendar.day(i))) calendar.workDays.push_back(calendar.day(i));
  }
  return calendar;
}

// nextInvoiceNumber is one past invoiceCount.
Json makeCompany(int invoiceCount) {
  return {{"name", "Studio Beispiel"},
          {"logo", kLogo},
          {"address", "Studio Beispiel\nLindenallee 7\n50667 Köln"},
          {"vatId", "DE123456789"},
          {"email", "hallo@studio-beispiel.example"},
          {"phone", "+49 221 1234567"},
          {"iban", "DE89370400440532013000"},
          {"bic", "COBADEFFXXX"},
          {"bank", "Beispielbank"},
          {"smallBusiness", false},
          {"vatRate", 19},
          {"invoiceNumberPrefix", "RE-"},
          {"nextInvoiceNumber", invoiceCount + 1},
          {"paymentTermDays", 14},
          {"roundingMode", "nearest"},
          {"invoiceInlineItemLimit", 8},
          {"currency", "EUR"}};
}

Json makeCustomers(const WorkspaceSize& size, Ms created, SeededRandom& random) {
  Json customers = Json::array();
  for (int i = 0; i < size.customers; ++i) {
    // Customers are created an hour apart, starting at created, and are numbered from K-1000.
    const Ms createdAt = created + i * kHourMs;
    const std::string name = sampleCustomerName(random, i);
    customers.push_back({{"id", recordId(random, "customer", createdAt)},
                         {"name", name},
                         {"address", sampleAddress(random, name)},
                         {"email", "billing" + std::to_string(i + 1) + "@customer.example"},
                         {"number", "K-" + std::to_string(1000 + i)},
                         {"createdAt", createdAt}});
  }
  return customers;
}

struct ProjectSpan {
  std::int64_t from = 0;  // day indexes, inclusive
  std::int64_t to = 0;
};

Json makeProjects(const WorkspaceSize& size, const Calendar& calendar, const Json& customers,
                  std::vector<ProjectSpan>& spans, SeededRandom& random) {
  Json projects = Json::array();
  const std::int64_t last = calendar.days - 1;
  for (int i = 0; i < size.projects; ++i) {
    // A tenth of the projects run from the first day, so every day has projects to book on.
    const std::int64_t from =
        i < std::max(1, size.projects / 10) ? 0 : random.between(0, last * 7 / 10);
    // A project lasts between a fifth of the calendar and all of it, cut off at the last day. With
    // last at 1095, a project starting on day 700 runs at least to day 919, and at most to 1095.
    const std::int64_t to = std::min(last, from + random.between(last / 5, last));
    spans.push_back({from, to});
    // Created 480 minutes into its first day.
    const Ms createdAt = tracking::localInstant(calendar.day(from), 480);
    Json project = {{"id", recordId(random, "project", createdAt)},
                    {"name", sampleProjectName(random, i)},
                    {"color", random.percent(15) ? Json(nullptr) : Json(kColors[i % 8])},
                    {"defaultActivityId", nullptr},
                    {"createdAt", createdAt},
                    {"hourlyRate", random.percent(10) ? 0 : random.between(12, 28) * 5},
                    {"budget", nullptr},
                    {"customerId", nullptr}};
    if (random.percent(30)) {
      const bool money = random.percent(50);
      // Money budgets run from 2,000 to 20,000 in steps of 100, and hour budgets from 40 to 600 in
      // steps of 10.
      project["budget"] = {
          {"amount", money ? random.between(20, 200) * 100 : random.between(4, 60) * 10},
          {"unit", money ? "money" : "hours"},
          {"period", random.percent(40) ? "monthly" : "total"}};
    }
    // Customers are assigned by index in turn, and 10 % of projects get none.
    if (!customers.empty() && !random.percent(10))
      project["customerId"] = customers[static_cast<std::size_t>(i) % customers.size()]["id"];
    // Only a project that ends more than 365 days before the last day can be archived, with a
    // chance of one half.
    if (to < last - 365 && random.percent(50)) project["archived"] = true;
    projects.push_back(std::move(project));
  }
  return projects;
}

// A fifth of the activities are shared; the rest belong to projects in turn. Each project's
// first own activity is its default.
Json makeActivities(const WorkspaceSize& size, Json& projects, Ms created, SeededRandom& random) {
  Json activities = Json::array();
  // Without projects every activity is shared; otherwise at least one is shared.
  const int shared = projects.empty() ? size.activities : std::max(1, size.activities / 5);
  for (int i = 0; i < size.activities; ++i) {
    Json* project =
        i < shared ? nullptr : &projects[static_cast<std::size_t>(i - shared) % projects.size()];
    // An owned activity is created at the same time as its project.
    const Ms createdAt = project ? (*project)["createdAt"].get<Ms>() : created;
    const bool billable = !random.percent(10);
    Json activity = {
        {"id", recordId(random, "activity", createdAt)},
        {"projectId", project ? (*project)["id"] : Json(nullptr)},
        {"name", sampleActivityName(random, i)},
        {"billable", billable},
        {"hourlyRate", random.percent(20) ? Json(random.between(14, 30) * 5) : Json(nullptr)},
        {"archived", random.percent(5)},
        {"createdAt", createdAt},
        {"updatedAt", random.percent(30) ? Json(createdAt + 7 * 24 * kHourMs) : Json(nullptr)}};
    // The first activity handed to a project becomes its default; later ones leave the default
    // alone. This is why projects is passed as a mutable reference.
    if (project && (*project)["defaultActivityId"].is_null())
      (*project)["defaultActivityId"] = activity["id"];
    activities.push_back(std::move(activity));
  }
  return activities;
}

// Per project: the activities it may use under the `mixed` scope (its own and the shared ones).
struct ActivityChoice {
  std::vector<const Json*> own;
  std::vector<const Json*> shared;
};

std::vector<ActivityChoice> activityChoices(const Json& projects, const Json& activities) {
  std::vector<ActivityChoice> choices(projects.size());
  std::vector<const Json*> shared;
  for (const auto& activity : activities) {
    if (activity["projectId"].is_null()) {
      shared.push_back(&activity);
      continue;
    }
    for (std::size_t p = 0; p < projects.size(); ++p) {
      // Matches by id, checking each activity against every project.
      if (projects[p]["id"] == activity["projectId"]) choices[p].own.push_back(&activity);
    }
  }
  // Every project gets the same list of shared activities.
  for (auto& choice : choices) choice.shared = shared;
  return choices;
}

std::size_t pickProject(std::int64_t dayIndex, const std::vector<ProjectSpan>& spans,
                        SeededRandom& random) {
  // Up to 50 random draws look for a project whose span includes the day. After 50 misses the last
  // draw is kept, even if it lies outside its span.
  std::size_t project = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    project =
        static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(spans.size()) - 1));
    if (spans[project].from <= dayIndex && dayIndex <= spans[project].to) break;
  }
  return project;
}

Json makeEntry(Day day, std::int64_t dayIndex, const Json& projects,
               const std::vector<ProjectSpan>& spans, const std::vector<ActivityChoice>& choices,
               SeededRandom& random) {
  const Window window = random.percent(55) ? kMorning : kAfternoon;
  // Starts on a 5-minute step and leaves at least ten minutes in the window. In the morning this
  // gives (720 - 450) / 5 - 2 = 52 steps, so the latest start is 710.
  const int startMinute =
      window.start + 5 * static_cast<int>(random.between(0, (window.end - window.start) / 5 - 2));
  // Lasts 10 to 180 minutes, cut off at the window's end.
  const int endMinute =
      std::min(window.end, startMinute + static_cast<int>(random.between(2, 36)) * 5);
  // Only the start gets 0 to 59 extra seconds, so the duration is not a whole number of minutes.
  // For example, 9:00:37 to 9:30 gives 29 min 23 s. The duration is always positive, because at
  // least ten minutes remain.
  const Ms start = tracking::localInstant(day, startMinute) + random.between(0, 59) * 1000;
  const Ms duration = tracking::localInstant(day, endMinute) - start;
  const std::size_t p = pickProject(dayIndex, spans, random);
  const auto& choice = choices[p];
  const Json* activity = nullptr;
  if (!random.percent(10)) {
    // The project's own activities are used 60 % of the time if it has any, otherwise the shared
    // ones. An empty pool leaves the entry without an activity.
    const auto& pool = !choice.own.empty() && random.percent(60) ? choice.own : choice.shared;
    if (!pool.empty()) activity = random.pick(pool);
  }
  // A non-billable activity makes the entry non-billable; any other entry is non-billable 5 % of
  // the time.
  const bool billable = (!activity || (*activity)["billable"].get<bool>()) && !random.percent(5);
  // Recorded up to ten minutes after the entry ends.
  const Ms createdAt = start + duration + random.between(0, 600) * 1000;
  return {{"id", recordId(random, "entry", createdAt)},
          {"projectId", projects[p]["id"]},
          {"activityId", activity ? (*activity)["id"] : Json(nullptr)},
          {"startTime", start},
          {"durationMs", duration},
          {"note", sampleNote(random)},
          {"billable", billable},
          {"createdAt", createdAt},
          {"updatedAt",
           random.percent(20) ? Json(createdAt + random.between(1, 72) * kHourMs) : Json(nullptr)},
          {"invoiced", false},
          {"invoiceId", nullptr}};
}

Json makeEntries(const WorkspaceSize& size, const Calendar& calendar, const Json& projects,
                 const std::vector<ProjectSpan>& spans, const Json& activities,
                 SeededRandom& random) {
  Json entries = Json::array();
  // With no project or no work day there is nothing to book on, so the array stays empty.
  if (projects.empty() || calendar.workDays.empty()) return entries;
  const auto choices = activityChoices(projects, activities);
  const auto workDays = static_cast<std::int64_t>(calendar.workDays.size());
  for (std::int64_t i = 0; i < size.entries; ++i) {
    // Spreads entries evenly over the work days in order. 300 entries over 360 work days use day
    // index i * 360 / 300, so the days never go backwards. Start times within one day are drawn
    // independently.
    const Day day = calendar.workDays[static_cast<std::size_t>(i * workDays / size.entries)];
    entries.push_back(
        makeEntry(day, (day - calendar.first).count(), projects, spans, choices, random));
  }
  return entries;
}

// The series' dates that fall on days off: there the day off blocks the whole day instead.
Json exceptionsOn(const Calendar& calendar, const std::vector<int>& weekdays, Day from, Day to) {
  Json dates = Json::array();
  for (const Day day : calendar.daysOff) {
    // Keeps only days off from from to to, both included. daysOff is sorted, so the dates come out
    // in ascending order.
    if (day < from || day > to) continue;
    if (std::find(weekdays.begin(), weekdays.end(), tracking::weekdayOf(day)) != weekdays.end())
      dates.push_back(tracking::dateText(day));
  }
  return dates;
}

Json area(SeededRandom& random, Ms start, Ms duration, const std::string& label, bool locked,
          Json repeat, Json exceptions) {
  // The id takes the area's start time as its time part.
  return {{"id", recordId(random, "blocked", start)},
          {"startTime", start},
          {"durationMs", duration},
          {"label", label},
          {"locked", locked},
          {"repeat", std::move(repeat)},
          {"exceptions", std::move(exceptions)}};
}

Json makeBlockedAreas(const WorkspaceSize& size, const Calendar& calendar, int firstYear,
                      SeededRandom& random) {
  Json areas = Json::array();
  const Day last = calendar.day(calendar.days - 1);
  // Ten years past the last day, used as the end of the range for series that have no end.
  const Day farFuture = last + std::chrono::days{3650};
  // Lunch starts on the first Monday on or after the first day, at 12:00, for one hour each
  // weekday. Its exceptions are days off from Monday to Friday.
  const Day lunchStart = nextWeekday(calendar.first, 0);
  areas.push_back(area(random, tracking::localInstant(lunchStart, kLunchMinute), kHourMs,
                       "Mittagspause", false,
                       {{"freq", "weekdays"}, {"weekdays", Json::array()}, {"until", nullptr}},
                       exceptionsOn(calendar, {0, 1, 2, 3, 4}, lunchStart, farFuture)));
  // The locked meeting takes place on Fridays (weekday 4) at 16:30.
  const Day meetingStart = nextWeekday(calendar.first, 4);
  areas.push_back(area(random, tracking::localInstant(meetingStart, kMeetingMinute), kHourMs,
                       "Team meeting", true,
                       {{"freq", "weekly"}, {"weekdays", {4}}, {"until", nullptr}},
                       exceptionsOn(calendar, {4}, meetingStart, farFuture)));
  for (int year = 0; year < size.years; ++year) {
    // There is one badminton series per year, from the first Tuesday, on Tuesdays and Thursdays,
    // until December 31 of that year.
    const Day start = nextWeekday(firstDay(firstYear + year), 1);
    const Day until = firstDay(firstYear + year + 1) - std::chrono::days{1};
    areas.push_back(area(
        random, tracking::localInstant(start, kSportMinute), 90 * kMinuteMs, "Badminton 🏸",
        false, {{"freq", "weekly"}, {"weekdays", {1, 3}}, {"until", tracking::dateText(until)}},
        exceptionsOn(calendar, {1, 3}, start, until)));
  }
  // Each day off gets one area covering the whole day from minute 0; 30 % of these are locked.
  for (const Day day : calendar.daysOff) {
    areas.push_back(area(random, tracking::localInstant(day, 0), 24 * kHourMs, "Urlaub / congé",
                         random.percent(30), nullptr, Json::array()));
  }
  std::set<Day> taken;
  // Capped at the number of work days, so the loop that looks for distinct days can end.
  const auto wanted = std::min<std::size_t>(
      static_cast<std::size_t>(size.appointmentsPerYear * size.years), calendar.workDays.size());
  while (taken.size() < wanted) {
    const Day day = random.pick(calendar.workDays);
    // A repeated day is skipped, so every appointment falls on a different work day.
    if (day > last || !taken.insert(day).second) continue;
    areas.push_back(area(random, tracking::localInstant(day, kAppointmentMinute), kHourMs,
                         random.percent(50) ? "Elternabend" : "Cita médica", false, nullptr,
                         Json::array()));
  }
  return areas;
}

Json makeSettings() {
  // The working day runs from 450 to 1020 minutes, which is 7:30 to 17:00.
  return {{"onboardingCompleted", true}, {"collapseRepeatedNotes", true},
          {"workdayStartMinutes", 450},  {"workdayEndMinutes", 1020},
          {"lastBackupAt", 0},           {"backupReminderDismissedAt", 0}};
}

}  // namespace

WorkspaceSize largeWorkspace() {
  // Uses the default member values of WorkspaceSize.
  return {};
}

WorkspaceSize tinyWorkspace() {
  // A one-year workspace asking for at most ten invoices.
  return {.entries = 300,
          .years = 1,
          .projects = 6,
          .customers = 3,
          .activities = 12,
          .invoices = 10,
          .appointmentsPerYear = 6,
          .daysOffPerYear = 5};
}

GeneratedWorkspace generateWorkspace(const WorkspaceSize& size, std::uint64_t seed, int firstYear) {
  SeededRandom random(seed);
  const Calendar calendar = makeCalendar(size, firstYear, random);
  // created is 7:00 on the first day. now is 10:00 on the first day after the generated years.
  const Ms created = tracking::localInstant(calendar.first, 420);
  const Ms now = tracking::localInstant(firstDay(firstYear + size.years), 600);

  Json customers = makeCustomers(size, created, random);
  std::vector<ProjectSpan> spans;
  Json projects = makeProjects(size, calendar, customers, spans, random);
  Json activities = makeActivities(size, projects, created, random);
  Json entries = makeEntries(size, calendar, projects, spans, activities, random);
  Json company = makeCompany(0);
  // Runs after the entries are final and before they move into the document, because it writes
  // invoiced and invoiceId into them.
  auto billed =
      generateInvoices({entries, projects, activities, customers, company}, size.invoices, random);
  // There can be fewer invoices than size.invoices when fewer billable months exist, so the next
  // number follows the count actually made.
  company["nextInvoiceNumber"] = billed.invoices.size() + 1;

  Json timer = nullptr;
  if (!entries.empty()) {
    const Json& lastEntry = entries.back();
    // A running timer on the last entry's project and activity, started 25 minutes before now.
    timer = {{"projectId", lastEntry["projectId"]},
             {"activityId", lastEntry["activityId"]},
             {"startedAt", now - 25 * kMinuteMs},
             {"note", "Jahresabschluss vorbereiten"},
             {"billable", true}};
  }

  // selectedProjectId reads projects before the next element moves them, which relies on braced
  // lists being evaluated left to right. makeBlockedAreas runs here, so its draws come after all
  // the others.
  Json document = {
      {"version", model::kStateVersion},
      {"activityScope", "mixed"},
      {"selectedProjectId", projects.empty() ? Json(nullptr) : projects[0]["id"]},
      {"projects", std::move(projects)},
      {"activities", std::move(activities)},
      {"entries", std::move(entries)},
      {"activeTimer", std::move(timer)},
      {"customers", std::move(customers)},
      {"invoices", std::move(billed.invoices)},
      {"blockedAreas", makeBlockedAreas(size, calendar, firstYear, random)},
      {"company", std::move(company)},
      {"settings", makeSettings()},
      {"plugins",
       {{"enabled", {{"tikranext.dunning", true}}},
        {"settings", {{"tikranext.dunning", {{"records", std::move(billed.paymentRecords)}}}}},
        {"data", Json::object()}}}};
  // Returns the document together with the now it was generated for.
  return {std::move(document), now};
}

}  // namespace tikra::bench
