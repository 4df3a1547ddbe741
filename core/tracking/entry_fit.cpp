/*
 * Fits one entry in between the others. plan walks the list and decides how each overlapping entry
 * gives way, countsOf turns that plan into counts for a preview, and apply carries it out on the
 * state. fitEntry first plans inside a read, to learn whether anything besides locked entries
 * would change. Only then does it plan again inside a tracker change, against the state as it is
 * at that moment, and apply the plan. Hook events for updated, created and removed entries follow,
 * and the notice is built from the result's sizes.
 */
#include "core/tracking/entry_fit.h"

#include <algorithm>
#include <unordered_set>

#include "core/model/ids.h"
#include "core/model/state_json.h"
#include "core/text/text_catalog.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

enum class Give { Locked, Remove, Split, KeepEnd, KeepStart };

struct Step {
  std::size_t index = 0;
  Give give = Give::Locked;
};

// errors.entryNotFound.
std::size_t indexOf(const model::State& state, std::string_view entryId) {
  const auto found = std::find_if(state.entries.begin(), state.entries.end(),
                                  [&](const model::Entry& e) { return e.id == entryId; });
  if (found == state.entries.end()) throw UserError("errors.entryNotFound");
  return static_cast<std::size_t>(found - state.entries.begin());
}

// For T = [10, 20): an invoiced O is Locked whatever its span; O = [12, 18) is covered and
// Removed; O = [5, 25) holds T strictly inside and is Split; O = [15, 30) keeps its end and
// becomes [20, 30); O = [5, 15) keeps its start and becomes [5, 10).
Give giveOf(const model::Entry& other, model::Ms s, model::Ms e) {
  const model::Ms a = other.startTime;
  const model::Ms b = other.startTime + other.durationMs;
  if (other.invoiced) return Give::Locked;
  if (s <= a && e >= b) return Give::Remove;
  if (s > a && e < b) return Give::Split;
  if (s <= a) return Give::KeepEnd;
  return Give::KeepStart;
}

std::vector<Step> plan(const model::State& state, std::size_t target,
                       const std::optional<std::vector<std::string>>& otherIds) {
  const model::Entry& t = state.entries[target];
  const model::Ms s = t.startTime;
  const model::Ms e = t.startTime + t.durationMs;
  std::unordered_set<std::string_view> listed;
  if (otherIds) listed.insert(otherIds->begin(), otherIds->end());
  std::vector<Step> steps;
  // A target of zero or negative length overlaps nothing, so the plan is empty and nothing
  // changes.
  if (t.durationMs <= 0) return steps;
  for (std::size_t i = 0; i < state.entries.size(); ++i) {
    const model::Entry& o = state.entries[i];
    if (i == target || o.durationMs <= 0) continue;
    // When a list is given, only the entries on it are considered; without a list, every entry is.
    if (otherIds && !listed.contains(o.id)) continue;
    // A half-open overlap test: O = [20, 25) only touches T = [10, 20) and is left alone.
    if (!(o.startTime < e && s < o.startTime + o.durationMs)) continue;
    steps.push_back({i, giveOf(o, s, e)});
  }
  return steps;
}

FitCounts countsOf(const std::vector<Step>& steps) {
  FitCounts counts;
  for (const auto& step : steps) {
    switch (step.give) {
      case Give::Locked:
        ++counts.locked;
        break;
      case Give::Remove:
        ++counts.removed;
        break;
      case Give::Split:
        ++counts.split;
        break;
      case Give::KeepEnd:
      case Give::KeepStart:
        // Both ways of keeping one side count as shortened.
        ++counts.shortened;
        break;
    }
  }
  return counts;
}

// The second part of a split entry: O's project, activity, note and billable flag from the end
// of the fitted entry on, as a new entry of its own.
model::Entry secondPart(const model::Entry& o, model::Ms from, model::Ms now) {
  model::Entry part;
  part.id = model::createId("entry", now);
  part.projectId = o.projectId;
  part.activityId = o.activityId;
  part.startTime = from;
  // Runs from the fitted entry's end to O's old end: fitting [10, 20) into O = [5, 25) gives a
  // part [20, 25) of length 5.
  part.durationMs = o.startTime + o.durationMs - from;
  part.note = o.note;
  part.billable = o.billable;
  part.createdAt = now;
  return part;
}

FitResult apply(model::State& state, std::size_t target, const std::vector<Step>& steps,
                model::Ms now) {
  const model::Ms s = state.entries[target].startTime;
  const model::Ms e = s + state.entries[target].durationMs;
  FitResult result;
  // Removed entries are marked by position rather than erased inside the loop, so the step indices
  // keep pointing at the right entries.
  std::vector<bool> gone(state.entries.size(), false);
  for (const auto& step : steps) {
    model::Entry& o = state.entries[step.index];
    const model::Ms b = o.startTime + o.durationMs;
    switch (step.give) {
      case Give::Locked:
        result.locked.push_back(o.id);
        continue;
      case Give::Remove:
        result.removed.push_back(o);
        gone[step.index] = true;
        continue;
      case Give::Split:
        // The second part is built from O before O is cut back to [a, s); cutting first would make
        // secondPart read the shortened end.
        result.created.push_back(secondPart(o, e, now));
        o.durationMs = s - o.startTime;
        break;
      case Give::KeepEnd:
        o.startTime = e;
        o.durationMs = b - e;
        break;
      case Give::KeepStart:
        o.durationMs = s - o.startTime;
        break;
    }
    o.updatedAt = now;
    result.updated.push_back(o);
  }
  std::size_t index = 0;
  // The counter matches each entry to its position from before the removal. Created parts are
  // appended only after this step, so gone covers exactly the old positions.
  std::erase_if(state.entries, [&](const model::Entry&) { return gone[index++]; });
  state.entries.insert(state.entries.end(), result.created.begin(), result.created.end());
  return result;
}

}  // namespace

FitCounts planFit(const model::State& state, std::string_view entryId,
                  const std::optional<std::vector<std::string>>& otherIds) {
  return countsOf(plan(state, indexOf(state, entryId), otherIds));
}

Notice fitNotice(const FitCounts& counts, std::string_view language) {
  // No overlapping entry at all gives the nothing notice.
  if (counts == FitCounts{}) return {"weekCalendar.fit.nothing"};
  std::string details;
  // Joins the nonzero counts with commas, in a fixed order: shortened, split, removed, locked.
  const auto part = [&](int count, const char* key) {
    if (count == 0) return;
    if (!details.empty()) details += ", ";
    details += text::t(language, key, {{"count", count}});
  };
  part(counts.shortened, "weekCalendar.fit.shortened");
  part(counts.split, "weekCalendar.fit.split");
  part(counts.removed, "weekCalendar.fit.removed");
  part(counts.locked, "weekCalendar.fit.locked");
  // The notice is marked as information when any entry was locked.
  return {"weekCalendar.fit.done", {{"details", details}}, {}, counts.locked > 0 ? "info" : ""};
}

Outcome<FitResult> fitEntry(Context& ctx, std::string_view entryId,
                            const std::optional<std::vector<std::string>>& otherIds,
                            std::string_view language) {
  const auto now = ctx.now();
  FitResult result;
  // A read decides whether a change is needed. When no entry overlaps, or every overlapping entry
  // is locked, the state is left alone and only the locked ids are reported.
  const bool changes = ctx.tracker.read([&](const model::State& state) {
    const auto steps = plan(state, indexOf(state, entryId), otherIds);
    const bool any = std::any_of(steps.begin(), steps.end(),
                                 [](const Step& step) { return step.give != Give::Locked; });
    if (!any) {
      for (const auto& step : steps) result.locked.push_back(state.entries[step.index].id);
    }
    return any;
  });
  if (changes) {
    // The operation may run again on top of another window's change, so it holds its own copies.
    result = ctx.tracker.change(
        [id = std::string(entryId), otherIds, now](model::State& state, store::Changes& named) {
          // The target is looked up again because the list may have changed since the read; this
          // throws errors.entryNotFound when the entry is gone.
          const std::size_t target = indexOf(state, id);
          FitResult fitted = apply(state, target, plan(state, target, otherIds), now);
          // Every touched id is named to the tracker, removed ones included.
          for (const auto* touched : {&fitted.updated, &fitted.created, &fitted.removed}) {
            for (const auto& entry : *touched) named.record("entries", entry.id);
          }
          return fitted;
        },
        store::Changes().recordsOf("entries"));
  }
  // Updated entries report their new start and duration as the changes.
  for (const auto& entry : result.updated) {
    ctx.hooks.emit(
        "entry:updated",
        {{"entry", model::toJson(entry)},
         {"changes", {{"startTime", entry.startTime}, {"durationMs", entry.durationMs}}}},
        now);
  }
  for (const auto& entry : result.created) {
    ctx.hooks.emit("entry:created", {{"entry", model::toJson(entry)}}, now);
  }
  for (const auto& entry : result.removed) {
    ctx.hooks.emit("entry:deleted", {{"entry", model::toJson(entry)}, {"entryId", entry.id}}, now);
  }
  // Each split entry appears in both updated and created, so shortened is the difference between
  // them. Two shortened entries and one split give 3 updated and 1 created, which is 2 shortened
  // and 1 split.
  const FitCounts counts{static_cast<int>(result.updated.size() - result.created.size()),
                         static_cast<int>(result.created.size()),
                         static_cast<int>(result.removed.size()),
                         static_cast<int>(result.locked.size())};
  auto notice = fitNotice(counts, language);
  return {std::move(result), std::move(notice)};
}

}  // namespace tikra::tracking
