/*
 * Adds, edits, deletes and unlocks single entries. Each operation reads the clock once, runs its
 * state checks and the change inside a tracker.change callback that returns the resulting entry,
 * then emits a hook with that entry and answers it with a notice key. Every check that can throw
 * runs before the callback alters state.entries.
 */
#include "core/tracking/entries.h"

#include <algorithm>

#include "core/masterdata/queries.h"
#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/model/state_json.h"
#include "core/tracking/blocked_time.h"
#include "core/tracking/entry_lookup.h"
#include "core/tracking/entry_values.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

store::Changes entryChanged(std::string_view id) {
  return store::Changes().record("entries", id);
}

// A missing or non-string projectId becomes the empty string and goes to requireProject like any
// other id.
std::string projectIdOf(const model::Json* value) {
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

bool invoiceExists(const model::State& state, const std::string& invoiceId) {
  return std::any_of(state.invoices.begin(), state.invoices.end(),
                     [&](const model::InvoiceRecord& i) { return i.id() == invoiceId; });
}

// The entry with `changes` applied; throws before the caller stores anything.
model::Entry appliedChanges(const model::State& state, const model::Entry& current,
                            const model::Json& changes, model::Ms now, std::string_view language) {
  // Works on a copy; updateEntry assigns it only after every check here has passed, so a refusal
  // leaves the stored entry as it was.
  model::Entry entry = current;
  if (const auto* project = memberOf(changes, "projectId")) {
    // The project is resolved first because the activity below is resolved against the new
    // project; `true` admits an archived activity, where addEntry passes false.
    entry.projectId = masterdata::requireProject(state, projectIdOf(project)).id;
  }
  if (const auto* activity = memberOf(changes, "activityId")) {
    entry.activityId = masterdata::resolveActivityForProject(state, readActivityId(activity),
                                                             entry.projectId, true);
  } else if (entry.projectId != current.projectId) {
    // Dropped because the old activity was resolved for the old project.
    entry.activityId.reset();
  }
  if (const auto* start = memberOf(changes, "startTime")) entry.startTime = limits::instant(start);
  if (const auto* duration = memberOf(changes, "durationMs")) {
    entry.durationMs = limits::entryDuration(duration);
  }
  // Compares results, so resending an unchanged start and duration skips the check and an entry
  // already overlapping a blocked area can still be edited otherwise.
  if (entry.startTime != current.startTime || entry.durationMs != current.durationMs) {
    requireFreeSpan(state.blockedAreas, entry.startTime, entry.durationMs, language);
  }
  if (const auto* note = memberOf(changes, "note"); note && note->is_string()) {
    entry.note = readNote(note);
  }
  entry.billable = readBillable(memberOf(changes, "billable"), entry.billable);
  entry.updatedAt = now;
  return entry;
}

}  // namespace

Outcome<model::Entry> addEntry(Context& ctx, const model::Json& fields, std::string_view language) {
  const auto now = ctx.now();
  limits::checkMembers(limits::Record::Entry, fields);
  // Made outside the callback so the change record and the new entry carry the same id.
  const auto id = model::createId("entry", now);
  const auto entry = ctx.tracker.change(
      [fields, now, id, language = std::string(language)](model::State& state) {
        const auto& project =
            masterdata::requireProject(state, projectIdOf(memberOf(fields, "projectId")));
        model::Entry created;
        created.activityId = masterdata::resolveActivityForProject(
            state, readActivityId(memberOf(fields, "activityId")), project.id, false);
        created.startTime = limits::instant(memberOf(fields, "startTime"));
        created.durationMs = limits::entryDuration(memberOf(fields, "durationMs"));
        // Checked before anything is pushed, so a refused entry never reaches state.entries.
        requireFreeSpan(state.blockedAreas, created.startTime, created.durationMs, language);
        created.id = id;
        created.projectId = project.id;
        created.note = readNote(memberOf(fields, "note"));
        // The default handed to readBillable comes from the project and activity, with an empty
        // activity id when there is none.
        created.billable = readBillable(
            memberOf(fields, "billable"),
            masterdata::getBillableDefault(state, project.id, created.activityId.value_or("")));
        // Only createdAt is set on a new entry; updatedAt keeps its default.
        created.createdAt = now;
        state.entries.push_back(created);
        return created;
      },
      entryChanged(id));
  ctx.hooks.emit("entry:created", {{"entry", model::toJson(entry)}}, now);
  return {entry, {"entries.notices.saved"}};
}

Outcome<model::Entry> updateEntry(Context& ctx, std::string_view entryId,
                                  const model::Json& changes, std::string_view language) {
  const auto now = ctx.now();
  limits::checkMembers(limits::Record::Entry, changes);
  const auto updated = ctx.tracker.change(
      [id = std::string(entryId), changes, now,
       language = std::string(language)](model::State& state) {
        auto& entry = requireEntry(state, id);
        // A locked entry is refused before any change is read.
        requireOpen(entry);
        entry = appliedChanges(state, entry, changes, now, language);
        return entry;
      },
      entryChanged(entryId));
  // The hook carries the changes as sent, or an empty object when they are not an object.
  ctx.hooks.emit("entry:updated",
                 {{"entry", model::toJson(updated)},
                  {"changes", changes.is_object() ? changes : model::Json::object()}},
                 now);
  return {updated, {"entries.notices.updated"}};
}

Outcome<model::Entry> deleteEntry(Context& ctx, std::string_view entryId) {
  const auto now = ctx.now();
  const auto removed = ctx.tracker.change(
      [id = std::string(entryId)](model::State& state) {
        auto& entry = requireEntry(state, id);
        requireOpen(entry);
        // Copied first, since `entry` refers into the vector that erase_if rearranges.
        model::Entry gone = entry;
        // Matching by address removes exactly this record even if another shares its id.
        std::erase_if(state.entries, [&](const model::Entry& e) { return &e == &entry; });
        return gone;
      },
      entryChanged(entryId));
  ctx.hooks.emit("entry:deleted", {{"entry", model::toJson(removed)}, {"entryId", removed.id}},
                 now);
  return {removed, {"entries.notices.deleted"}};
}

Outcome<model::Entry> clearOrphanInvoiceFlag(Context& ctx, std::string_view entryId) {
  const auto now = ctx.now();
  const auto cleared = ctx.tracker.change(
      [id = std::string(entryId), now](model::State& state) {
        auto& entry = requireEntry(state, id);
        // An entry with no invoice id, or one whose invoice record is gone, passes unless it has
        // an outside lock.
        if (entry.externalLock || (entry.invoiceId && invoiceExists(state, *entry.invoiceId))) {
          throw UserError("errors.entryInvoicedLocked");
        }
        entry.invoiced = false;
        entry.invoiceId.reset();
        entry.updatedAt = now;
        return entry;
      },
      entryChanged(entryId));
  ctx.hooks.emit("entry:updated",
                 {{"entry", model::toJson(cleared)},
                  {"changes", {{"invoiced", false}, {"invoiceId", nullptr}}}},
                 now);
  return {cleared, {"entries.notices.updated"}};
}

}  // namespace tikra::tracking
