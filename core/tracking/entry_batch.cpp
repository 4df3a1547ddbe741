/*
 * Applies one patch to many entries, or deletes many entries, in a single tracker change, then
 * sends a hook event for each changed entry and returns a notice with the counts. Inside the
 * change, each operation first decides what every entry becomes and only then writes, so a refusal
 * thrown while deciding leaves the state as it was. The ids become a set, so duplicates count
 * once. The skipped count is the distinct requested ids minus those that changed, worked out after
 * the change returns.
 */
#include "core/tracking/entry_batch.h"

#include <unordered_set>

#include "core/masterdata/queries.h"
#include "core/masterdata/record_values.h"
#include "core/model/state_json.h"
#include "core/tracking/entry_values.h"

namespace tikra::tracking {
namespace {

using IdSet = std::unordered_set<std::string_view>;

// Counts the requested ids that changed nothing. Example: ids a, a, b and x, with b invoiced and x
// unknown, give requested {a, b, x} = 3 and done {a} = 1, so 2 are skipped.
int skippedOf(const IdSet& requested, const std::vector<model::Entry>& changed) {
  IdSet done;
  for (const auto& entry : changed) done.insert(entry.id);
  return static_cast<int>(requested.size() - done.size());
}

// The count notice, followed by a second notice about skipped entries only when some were skipped.
masterdata::Notice batchNotice(const char* key, const BatchResult& result) {
  masterdata::Notice notice{key, {{"count", result.changed.size()}}};
  if (result.skipped > 0)
    notice.then.push_back({"entries.notices.skipped", {{"count", result.skipped}}});
  return notice;
}

struct Patch {
  std::optional<std::string> projectId;
  const model::Json* activityId = nullptr;
  const model::Json* billable = nullptr;

  bool empty() const { return !projectId && !activityId && !billable; }
};

// Points into `patch`, which must outlive it.
Patch patchOf(const model::Json& patch) {
  return {masterdata::optionalId(memberOf(patch, "projectId")), memberOf(patch, "activityId"),
          memberOf(patch, "billable")};
}

// Builds the new entry from a copy, so the stored entry stays untouched until the caller writes
// it. Moving from project P to Q without an activityId leaves the entry with no activity; a patch
// naming P again keeps the activity, because the project did not change.
model::Entry patched(const model::State& state, const model::Entry& current, const Patch& patch,
                     model::Ms now) {
  model::Entry entry = current;
  if (patch.projectId) entry.projectId = *patch.projectId;
  if (patch.activityId) {
    entry.activityId = masterdata::resolveActivityForProject(
        state, readActivityId(patch.activityId), entry.projectId, true);
  } else if (entry.projectId != current.projectId) {
    entry.activityId.reset();
  }
  // An absent billable keeps the entry's own value.
  entry.billable = readBillable(patch.billable, entry.billable);
  entry.updatedAt = now;
  return entry;
}

}  // namespace

Outcome<BatchResult> batchUpdateEntries(Context& ctx, const std::vector<std::string>& entryIds,
                                        const model::Json& patch) {
  // A patch with nothing to change returns an empty result before the tracker is touched, so no
  // hooks fire and nothing counts as skipped.
  if (patchOf(patch).empty()) return {{}, {}};
  const auto now = ctx.now();
  BatchResult result;
  result.changed = ctx.tracker.change(
      [entryIds, patch, now](model::State& state, store::Changes& changes) {
        // Rebuilt from the lambda's own copy of the patch, because Patch's pointers need JSON that
        // outlives them.
        const Patch wanted = patchOf(patch);
        const IdSet requested(entryIds.begin(), entryIds.end());
        // Checked once, before any entry is planned; a missing project refuses the whole batch.
        if (wanted.projectId) masterdata::requireProject(state, *wanted.projectId);
        // Entries are planned by position first and written in a second loop. patched may throw an
        // activity refusal for any entry, and writing only after every entry is planned keeps a
        // refused batch from changing part of the list.
        std::vector<std::pair<std::size_t, model::Entry>> planned;
        for (std::size_t i = 0; i < state.entries.size(); ++i) {
          const auto& entry = state.entries[i];
          if (entry.invoiced || !requested.contains(entry.id)) continue;
          planned.emplace_back(i, patched(state, entry, wanted, now));
        }
        std::vector<model::Entry> changed;
        for (auto& [index, entry] : planned) {
          state.entries[index] = entry;
          changes.record("entries", entry.id);
          changed.push_back(std::move(entry));
        }
        return changed;
      },
      store::Changes().recordsOf("entries"));
  // The lambda's set no longer exists here, so the ids are collected again to count what was
  // skipped.
  const IdSet requested(entryIds.begin(), entryIds.end());
  result.skipped = skippedOf(requested, result.changed);
  // The hook's changes payload is the patch as sent, or an empty object when the patch is not an
  // object.
  const auto changes = patch.is_object() ? patch : model::Json::object();
  for (const auto& entry : result.changed) {
    ctx.hooks.emit("entry:updated", {{"entry", model::toJson(entry)}, {"changes", changes}}, now);
  }
  return {result, batchNotice("entries.notices.batchUpdated", result)};
}

Outcome<BatchResult> batchDeleteEntries(Context& ctx, const std::vector<std::string>& entryIds) {
  const auto now = ctx.now();
  BatchResult result;
  result.changed = ctx.tracker.change([entryIds](model::State& state, store::Changes& changes) {
    const IdSet requested(entryIds.begin(), entryIds.end());
    std::vector<model::Entry> removed;
    std::erase_if(state.entries, [&](const model::Entry& entry) {
      if (entry.invoiced || !requested.contains(entry.id)) return false;
      changes.record("entries", entry.id);
      // Each removed entry is copied before erase_if drops it, so the hooks can still send it as
      // it was.
      removed.push_back(entry);
      return true;
    });
    return removed;
  }, store::Changes().recordsOf("entries"));
  const IdSet requested(entryIds.begin(), entryIds.end());
  result.skipped = skippedOf(requested, result.changed);
  for (const auto& entry : result.changed) {
    ctx.hooks.emit("entry:deleted", {{"entry", model::toJson(entry)}, {"entryId", entry.id}}, now);
  }
  return {result, batchNotice("entries.notices.batchDeleted", result)};
}

}  // namespace tikra::tracking
