/*
 * Builds the calendar's range and year views. passingProjects turns the filter into a map of
 * allowed projects, and shownEntries picks the entries and the running timer that meet the whole
 * range. splitIntoDays cuts their spans into per-day pieces whose item index points back into that
 * list. calendarRange also adds blocked occurrences, lanes and totals, while calendarYear sums
 * each day's time per project instead.
 */
#include "core/tracking/calendar_view.h"

#include <algorithm>
#include <unordered_map>

namespace tikra::tracking {
namespace {

using Passing = std::unordered_map<std::string_view, const model::Project*>;

// The projects whose entries pass the filter, by id.
Passing passingProjects(
    const model::State& state, const CalendarFilter& filter) {
  Passing passing;
  for (const auto& project : state.projects) {
    if (filter.project != "all" && project.id != filter.project) continue;
    // "none" keeps projects without a customer, "all" keeps every customer, and any other value
    // keeps only that customer id.
    if (filter.customer == "none" && project.customerId) continue;
    if (filter.customer != "all" && filter.customer != "none" &&
        project.customerId != filter.customer) {
      continue;
    }
    // try_emplace keeps the first project when two share an id.
    passing.try_emplace(project.id, &project);
  }
  return passing;
}

bool overlaps(Ms start, Ms end, Ms from, Ms to) {
  // A zero-length span is shown when its instant lies in [from, to); a longer span is shown when
  // it touches the range, and ends that only meet do not count. So 09:00–10:00 is left out of a
  // range starting at 10:00, while a zero-length entry at 10:00 is shown.
  if (end == start) return start >= from && start < to;
  return start < to && end > from;
}

// The entries (and the running timer) of the passing projects that meet [from, to), in stored
// order.
std::vector<CalendarEntry> shownEntries(const model::State& state, const Passing& passing, Ms from,
                                        Ms to, Ms now, const model::EntryTimes* times) {
  std::vector<CalendarEntry> shown;
  const auto& entries = state.entries;
  // The precomputed times are used only when they line up one to one with the entries; otherwise
  // the stored start and duration are used.
  const bool useTimes = times && times->size() == entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Ms start = useTimes ? (*times)[i].start : entries[i].startTime;
    const Ms end = useTimes ? (*times)[i].end : entries[i].startTime + entries[i].durationMs;
    // A negative duration gives end < start, so the entry is not shown.
    if (end < start || !overlaps(start, end, from, to)) continue;
    if (!passing.contains(entries[i].projectId)) continue;
    shown.push_back({&entries[i], start, end});
  }
  if (const auto& timer = state.activeTimer; timer && passing.contains(timer->projectId)) {
    // A timer started after `now` is shown as zero-length at its start.
    const Ms end = std::max(now, timer->startedAt);
    // A null entry pointer marks the running timer.
    if (overlaps(timer->startedAt, end, from, to)) shown.push_back({nullptr, timer->startedAt, end});
  }
  return shown;
}

std::vector<Span> spansOf(const std::vector<CalendarEntry>& entries) {
  std::vector<Span> spans;
  spans.reserve(entries.size());
  // Spans keep the order of their items, so a piece's item index is also an index into `entries`.
  for (const auto& entry : entries) spans.push_back({entry.start, entry.end});
  return spans;
}

std::vector<Span> spansOf(const std::vector<Occurrence>& occurrences) {
  std::vector<Span> spans;
  spans.reserve(occurrences.size());
  for (const auto& occurrence : occurrences) spans.push_back({occurrence.start, occurrence.end});
  return spans;
}

const model::Project* projectOf(const model::State& state, const CalendarEntry& entry,
                                const Passing& passing) {
  // A null entry can only be the timer, which shownEntries adds only when one exists. Every shown
  // item's project passed the filter, so at() finds it.
  const std::string& id = entry.entry ? entry.entry->projectId : state.activeTimer->projectId;
  return passing.at(id);
}

int daysInYear(int year) {
  return std::chrono::year{year}.is_leap() ? 366 : 365;
}

}  // namespace

CalendarRange calendarRange(const model::State& state, Day first, int days,
                            const CalendarFilter& filter, Ms now,
                            const model::EntryTimes* times) {
  CalendarRange range;
  // The day count is kept within 1 to kLongestCalendarRange, so frames is never empty and front()
  // and back() exist.
  const auto frames = dayFrames(first, std::clamp(days, 1, kLongestCalendarRange));
  const Ms from = frames.front().start;
  const Ms to = frames.back().end;
  range.entries = shownEntries(state, passingProjects(state, filter), from, to, now, times);
  range.occurrences = occurrencesBetween(state.blockedAreas, from, to);
  auto entryPieces = splitIntoDays(spansOf(range.entries), frames);
  auto blockedPieces = splitIntoDays(spansOf(range.occurrences), frames);
  range.days.reserve(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    CalendarDay day{frames[i], std::move(entryPieces[i]), std::move(blockedPieces[i]), 0};
    assignLanes(day.entries);
    // Day totals add only entry pieces; blocked pieces take no part in them.
    for (const auto& piece : day.entries) day.totalMs += piece.ms;
    range.totalMs += day.totalMs;
    range.days.push_back(std::move(day));
  }
  return range;
}

CalendarYear calendarYear(const model::State& state, int year, const CalendarFilter& filter,
                          Ms now, const model::EntryTimes* times) {
  const Day first{std::chrono::year{year} / std::chrono::January / 1};
  // The year view takes no blocked occurrences, only entries and the timer.
  const auto frames = dayFrames(first, daysInYear(year));
  const auto passing = passingProjects(state, filter);
  const auto entries =
      shownEntries(state, passing, frames.front().start, frames.back().end, now, times);
  const auto pieces = splitIntoDays(spansOf(entries), frames);
  CalendarYear result;
  result.days.reserve(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    YearDay day{frames[i].day, 0, {}};
    for (const auto& piece : pieces[i]) {
      const auto* project = projectOf(state, entries[piece.item], passing);
      auto found = std::find_if(day.projects.begin(), day.projects.end(),
                                [&](const ProjectTime& p) { return p.project == project; });
      if (found == day.projects.end()) {
        day.projects.push_back({project, piece.ms});
      } else {
        found->ms += piece.ms;
      }
      day.totalMs += piece.ms;
    }
    // stable_sort puts the project with the most time first and keeps first-seen order among equal
    // times.
    std::stable_sort(day.projects.begin(), day.projects.end(),
                     [](const ProjectTime& a, const ProjectTime& b) { return a.ms > b.ms; });
    result.totalMs += day.totalMs;
    result.days.push_back(std::move(day));
  }
  return result;
}

}  // namespace tikra::tracking
