/*
 * Merges a team source's entry list into the state, and marks the entries an outside party has
 * billed. syncManagedEntries first reduces the delivered list to usable entries, one per id. It
 * then walks the stored entries once, dropping, keeping or updating each, and appends the
 * delivered entries that no stored entry took. syncExternalLocks walks the entries once, locking
 * named open entries and reopening externally locked entries that are no longer named. Each
 * function names every entry it touches to the tracker's changes and returns its counts.
 */
#include "core/tracking/entry_sync.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/masterdata/queries.h"
#include "core/model/normalize.h"
#include "core/tracking/entry_values.h"
#include "core/util/js.h"

namespace tikra::tracking {
namespace {

// Rounds a finite number and clamps it to the JavaScript date range, so a huge value reads as the
// nearest valid time rather than being refused.
std::optional<model::Ms> finiteMs(const model::Json* value) {
  if (!value) return std::nullopt;
  const double number = js::toNumber(value);
  if (!std::isfinite(number)) return std::nullopt;
  return static_cast<model::Ms>(std::clamp(js::round(number), -kDateRangeMs, kDateRangeMs));
}

std::optional<std::string> stringOf(const model::Json* value) {
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The entry a delivered record stands for, or nullopt when it cannot be used.
std::optional<model::Entry> managedEntryOf(const model::State& state, const model::Json& record) {
  const auto id = stringOf(memberOf(record, "id"));
  const auto projectId = stringOf(memberOf(record, "projectId"));
  const auto startTime = finiteMs(memberOf(record, "startTime"));
  const auto durationMs = finiteMs(memberOf(record, "durationMs"));
  if (!id || !projectId || !startTime || !durationMs) return std::nullopt;
  // A record for an unknown project is dropped whole; an unknown or unfitting activity only leaves
  // the entry without an activity.
  if (!masterdata::findProject(state, *projectId)) return std::nullopt;
  model::Entry entry;
  entry.id = *id;
  entry.projectId = *projectId;
  if (const auto activityId = stringOf(memberOf(record, "activityId"))) {
    const auto* activity = masterdata::findActivity(state, *activityId);
    if (activity && model::activityFitsProject(*activity, entry.projectId)) {
      entry.activityId = activity->id;
    }
  }
  entry.startTime = *startTime;
  // A negative duration reads as 0.
  entry.durationMs = std::max<model::Ms>(0, *durationMs);
  entry.note = stringOf(memberOf(record, "note")).value_or("");
  // billable defaults to true when the record does not give it.
  entry.billable = readBillable(memberOf(record, "billable"), true);
  entry.managed = true;
  entry.managedGroup = stringOf(memberOf(record, "group"));
  return entry;
}

// The fields a delivered record sets. A stored entry that matches a record on all of them is
// neither updated nor counted as locked.
bool sameMappedFields(const model::Entry& a, const model::Entry& b) {
  return a.projectId == b.projectId && a.activityId == b.activityId && a.startTime == b.startTime &&
         a.durationMs == b.durationMs && a.note == b.note && a.billable == b.billable &&
         a.managedGroup == b.managedGroup;
}

void takeMappedFields(model::Entry& entry, const model::Entry& from) {
  entry.projectId = from.projectId;
  entry.activityId = from.activityId;
  entry.startTime = from.startTime;
  entry.durationMs = from.durationMs;
  entry.note = from.note;
  entry.billable = from.billable;
  entry.managedGroup = from.managedGroup;
}

// The usable records in order of first appearance, each holding its last delivered version.
std::vector<model::Entry> deliveredEntries(const model::State& state, const model::Json& list) {
  std::vector<model::Entry> delivered;
  std::unordered_map<std::string, std::size_t> position;
  if (!list.is_array()) return delivered;
  for (const auto& record : list) {
    auto entry = managedEntryOf(state, record);
    if (!entry) continue;
    // The first record with an id fixes its position, and later records overwrite it in place:
    // records a1, b, a2 give [a2, b].
    const auto [at, fresh] = position.try_emplace(entry->id, delivered.size());
    if (fresh) {
      delivered.push_back(*std::move(entry));
    } else {
      delivered[at->second] = *std::move(entry);
    }
  }
  return delivered;
}

}  // namespace

ManagedSyncCounts syncManagedEntries(Context& ctx, const model::Json& list) {
  const auto now = ctx.now();
  return ctx.tracker.change(
      [list, now](model::State& state, store::Changes& changes) {
        ManagedSyncCounts counts;
        const auto delivered = deliveredEntries(state, list);
        std::unordered_map<std::string_view, const model::Entry*> byId;
        for (const auto& entry : delivered) byId.emplace(entry.id, &entry);
        std::unordered_set<std::string> taken;
        std::vector<model::Entry> kept;
        kept.reserve(state.entries.size() + delivered.size());
        for (auto& entry : state.entries) {
          // Only a managed entry can be matched, so a local entry that shares an id with a
          // delivered record finds nothing here and stays as it is.
          const auto found = entry.managed ? byId.find(entry.id) : byId.end();
          const model::Entry* wanted = found == byId.end() ? nullptr : found->second;
          // A managed open entry that the source no longer delivers is dropped by not carrying it
          // into kept.
          if (entry.managed && !entry.invoiced && !wanted) {
            changes.record("entries", entry.id);
            ++counts.removed;
            continue;
          }
          // An invoiced managed entry is kept unchanged; it counts as locked when the source
          // delivers it differently or not at all.
          if (entry.managed && entry.invoiced) {
            if (!wanted || !sameMappedFields(entry, *wanted)) ++counts.locked;
          } else if (wanted && !sameMappedFields(entry, *wanted)) {
            takeMappedFields(entry, *wanted);
            entry.updatedAt = now;
            changes.record("entries", entry.id);
            ++counts.updated;
          }
          // Every kept id, local or managed, stops a delivered record with that id from being
          // added below.
          taken.insert(entry.id);
          kept.push_back(std::move(entry));
        }
        for (const auto& entry : delivered) {
          if (taken.contains(entry.id)) continue;
          kept.push_back(entry);
          // New entries take the sync time as their created time; existing entries keep their
          // positions, and new ones follow in delivered order.
          kept.back().createdAt = now;
          changes.record("entries", entry.id);
          ++counts.added;
        }
        state.entries = std::move(kept);
        return counts;
      },
      store::Changes().recordsOf("entries"));
}

ExternalLockCounts syncExternalLocks(Context& ctx, const std::vector<std::string>& ids) {
  return ctx.tracker.change(
      [ids](model::State& state, store::Changes& changes) {
        const std::unordered_set<std::string_view> named(ids.begin(), ids.end());
        ExternalLockCounts counts;
        for (auto& entry : state.entries) {
          const bool isNamed = named.contains(entry.id);
          // Only entries this sync locked carry externalLock, so only they are reopened; an entry
          // invoiced through a local invoice stays invoiced even when it is no longer named.
          if (entry.externalLock && !isNamed) {
            entry.invoiced = false;
            entry.invoiceId.reset();
            entry.externalLock = false;
            changes.record("entries", entry.id);
            ++counts.unlocked;
          } else if (isNamed && !entry.invoiced) {
            entry.invoiced = true;
            entry.invoiceId.reset();
            entry.externalLock = true;
            changes.record("entries", entry.id);
            ++counts.locked;
          }
        }
        return counts;
      },
      store::Changes().recordsOf("entries"));
}

}  // namespace tikra::tracking
