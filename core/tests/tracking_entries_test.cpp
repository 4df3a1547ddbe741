/*
 * Tests the single and batch entry operations: add, update, delete, batch delete, batch update,
 * and clearing an orphaned invoice flag, all through the TrackingTest fixture. Each call runs
 * against ctx(), and the tests check the returned entry or batch result, the notice key with its
 * params, and the events heard. Refusals go through expectRefused, which pins the error key and
 * params. Several tests compare serialized state before and after a call, to prove that a refused
 * or empty call left nothing changed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/model/state_json.h"
#include "core/tests/tracking_test_support.h"
#include "core/text/date_format.h"
#include "core/tracking/entries.h"
#include "core/tracking/entry_batch.h"

namespace tikra::tracking {
namespace {

using model::Json;
using model::Ms;
using testing::kHour;
using testing::kMinute;
using testing::localMs;

class EntriesTest : public testing::TrackingTest {
 protected:
  // The smallest set of fields an add accepts; duration is a Json so that cases can pass null,
  // infinity, negatives or strings.
  Json fields(Ms start, Json durationMs = kHour) const {
    return {{"projectId", "p"}, {"startTime", start}, {"durationMs", std::move(durationMs)}};
  }
  // Fixing the language to "en" is what makes the formatted ranges in refusal params English.
  Outcome<model::Entry> add(const Json& f) { return addEntry(ctx(), f, "en"); }
  Outcome<model::Entry> update(const std::string& id, const Json& changes) {
    return updateEntry(ctx(), id, changes, "en");
  }

  // 09:00 lies well before the 12:00 lunch area that several tests place.
  const Ms nine_ = localMs(2026, 6, 1, 9);
};

TEST_F(EntriesTest, AddStoresATrimmedNewEntry) {
  auto f = fields(nine_);
  f["activityId"] = "nb";
  // Surrounding spaces and the newline must be trimmed, and activity nb supplies the billable
  // default.
  f["note"] = "  Call with client \n";
  const auto added = add(f);
  EXPECT_EQ(added.notice.key, "entries.notices.saved");
  const auto& e = added.value;
  EXPECT_EQ(e.note, "Call with client");
  EXPECT_FALSE(e.billable) << "the activity's billable flag is the default";
  EXPECT_EQ(e.createdAt, clock_);
  EXPECT_FALSE(e.updatedAt);
  EXPECT_FALSE(e.invoiced);
  // What is stored, what is returned and what the created event carries must all be the same JSON.
  EXPECT_EQ(model::toJson(*stored(e.id)), model::toJson(e));
  EXPECT_EQ(heard("entry:created").at(0)["entry"], model::toJson(e));
}

TEST_F(EntriesTest, AddRefusesBeforeAnyChange) {
  put(testing::oneOff("lunch", localMs(2026, 6, 1, 12), kHour));
  // The range param is the blocked area's span: the English date, then 12-hour times joined by an
  // en dash, built here the same way.
  const std::string lunch =
      text::formatDate(localMs(2026, 6, 1, 12), "en") + ", 12:00 PM\u20131:00 PM";
  // A JSON number that is infinite must be refused as a duration, just like null or a string.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Json fields;
    const char* key;
    nlohmann::json params = nlohmann::json::object();
  };
  auto withActivity = [&](const char* id) {
    auto f = fields(nine_);
    f["activityId"] = id;
    return f;
  };
  auto otherProject = fields(nine_);
  otherProject["projectId"] = "gone";
  auto noStart = fields(nine_);
  noStart.erase("startTime");
  // Among the cases, 11:00 for 61 minutes ends at 12:01 and so overlaps lunch by one minute, a
  // single millisecond at 12:30 lies inside it, and a start of 9e15 ms is past the years the
  // params name.
  const Case cases[] = {
      {otherProject, "errors.projectNotFound"},
      {withActivity("old"), "errors.activityArchived"},
      {withActivity("qa"), "errors.activityProjectMismatch"},
      {noStart, "errors.invalidDateTime"},
      {fields(nine_, nullptr), "errors.invalidDuration"},
      {fields(nine_, inf), "errors.invalidDuration"},
      {fields(nine_, -1), "errors.invalidDuration"},
      {fields(nine_, "abc"), "errors.invalidDuration"},
      {{{"projectId", "p"}, {"startTime", "soon"}, {"durationMs", 1}}, "errors.invalidDateTime"},
      {{{"projectId", "p"}, {"startTime", 9e15}, {"durationMs", 1}},
       "errors.dateOutOfRange",
       {{"from", 1970}, {"to", 9999}}},
      {fields(localMs(2026, 6, 1, 11), 61 * kMinute),
       "errors.entryOnBlockedArea",
       {{"range", lunch}}},
      {fields(localMs(2026, 6, 1, 12, 30), 1), "errors.entryOnBlockedArea", {{"range", lunch}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    expectRefused([&] { add(c.fields); }, c.key, c.params);
  }
  // Touching is overlapping: ends may meet.
  add(fields(localMs(2026, 6, 1, 11)));
  add(fields(localMs(2026, 6, 1, 13)));
  // Exactly two entries prove that no refused case stored anything.
  EXPECT_EQ(state().entries.size(), 2u);
}

TEST_F(EntriesTest, ProjectChangeWithoutAnActivityClearsIt) {
  auto e = entry("e1", nine_, kHour);
  e.activityId = "a";
  e.note = "Draft";
  put(e);
  // Moving the clock on makes updatedAt tell an update apart from creation.
  clock_ += kHour;

  // Changing the project without naming an activity clears "a"; the numeric note is ignored rather
  // than refused.
  const auto moved = update("e1", {{"projectId", "q"}, {"note", 42}});
  EXPECT_EQ(moved.notice.key, "entries.notices.updated");
  EXPECT_EQ(moved.value.projectId, "q");
  EXPECT_FALSE(moved.value.activityId);
  EXPECT_EQ(moved.value.note, "Draft") << "a note that is not a string is kept";
  EXPECT_EQ(moved.value.updatedAt, clock_);

  const auto withActivity = update("e1", {{"projectId", "p"}, {"activityId", "old"}});
  EXPECT_EQ(withActivity.value.activityId, "old") << "edits may keep an archived activity";
  EXPECT_EQ(update("e1", {{"note", "  Final "}}).value.note, "Final");
  // An explicit null clears the activity.
  EXPECT_EQ(update("e1", {{"activityId", nullptr}}).value.activityId, std::nullopt);
  // The event carries the changes as sent, including the ignored note 42.
  EXPECT_EQ(heard("entry:updated").at(0)["changes"], (Json{{"projectId", "q"}, {"note", 42}}));
}

TEST_F(EntriesTest, UpdateRefusals) {
  put(entry("e1", nine_, kHour));
  put(invoiced(entry("paid", nine_ - 2 * kHour, kHour)));
  put(testing::oneOff("lunch", localMs(2026, 6, 1, 12), kHour));
  struct Case {
    const char* id;
    Json changes;
    const char* key;
    nlohmann::json params = nlohmann::json::object();
  };
  // The invoiced entry is refused even for a note-only change; 09:00 plus four hours ends at
  // 13:00, across lunch.
  const Case cases[] = {
      {"nope", {{"note", "x"}}, "errors.entryNotFound"},
      {"paid", {{"note", "x"}}, "errors.entryInvoicedLocked"},
      {"e1", {{"projectId", "gone"}}, "errors.projectNotFound"},
      {"e1", {{"activityId", "qa"}}, "errors.activityProjectMismatch"},
      {"e1", {{"durationMs", -5}}, "errors.invalidDuration"},
      {"e1", {{"startTime", nullptr}}, "errors.invalidDateTime"},
      {"e1",
       {{"durationMs", 4 * kHour}},
       "errors.entryOnBlockedArea",
       {{"range", text::formatDate(localMs(2026, 6, 1, 12), "en") + ", 12:00 PM\u20131:00 PM"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    expectRefused([&] { update(c.id, c.changes); }, c.key, c.params);
  }
}

TEST_F(EntriesTest, BlockedAreasAreCheckedOnlyWhenTheTimeChanges) {
  // An entry that already lies under an area (data from before the area's rules) can still get
  // a new note, but not a new time there.
  put(entry("e1", localMs(2026, 6, 1, 12), kHour));
  put(testing::oneOff("lunch", localMs(2026, 6, 1, 12), kHour));
  // The start sent equals the stored one, so the time counts as unchanged and the note goes
  // through even under the area.
  EXPECT_EQ(update("e1", {{"note", "kept"}, {"startTime", localMs(2026, 6, 1, 12)}}).value.note,
            "kept");
  expectRefused(
      [&] {
        // Lengthening the entry is a time change, so the area is checked and the update refused.
        update("e1", {{"durationMs", 2 * kHour}});
      },
      "errors.entryOnBlockedArea",
      {{"range", text::formatDate(localMs(2026, 6, 1, 12), "en") + ", 12:00 PM\u20131:00 PM"}});
}

TEST_F(EntriesTest, InvoicedEntriesCannotBeDeleted) {
  put(entry("e1", nine_, kHour));
  put(invoiced(entry("paid", nine_, kHour)));
  // An invoiced entry and an unknown id are both refused; only e1 is deleted, with a deleted
  // event.
  expectRefused([&] { deleteEntry(ctx(), "paid"); }, "errors.entryInvoicedLocked");
  expectRefused([&] { deleteEntry(ctx(), "nope"); }, "errors.entryNotFound");
  const auto removed = deleteEntry(ctx(), "e1");
  EXPECT_EQ(removed.notice.key, "entries.notices.deleted");
  EXPECT_FALSE(stored("e1"));
  EXPECT_EQ(heard("entry:deleted").at(0)["entryId"], "e1");
}

TEST_F(EntriesTest, BatchDeleteSkipsInvoicedAndMissingEntries) {
  put(entry("e1", nine_, kHour));
  put(entry("e2", nine_ + kHour, kHour));
  put(invoiced(entry("paid", nine_, kHour)));
  // Five ids yield two deletions and two skips, so one of them, among the repeated e1, the
  // invoiced one and the missing one, counts as neither.
  const auto done = batchDeleteEntries(ctx(), {"e1", "paid", "nope", "e2", "e1"});
  ASSERT_EQ(done.value.changed.size(), 2u);
  EXPECT_EQ(done.value.skipped, 2);
  EXPECT_EQ(done.notice.key, "entries.notices.batchDeleted");
  EXPECT_EQ(done.notice.params, (nlohmann::json{{"count", 2}}));
  // Skips are reported in a follow-up notice carrying their own count.
  ASSERT_EQ(done.notice.then.size(), 1u);
  EXPECT_EQ(done.notice.then[0].key, "entries.notices.skipped");
  EXPECT_EQ(done.notice.then[0].params, (nlohmann::json{{"count", 2}}));
  ASSERT_EQ(state().entries.size(), 1u);
  EXPECT_EQ(state().entries[0].id, "paid");
  EXPECT_EQ(heard("entry:deleted").size(), 2u);
  const auto none = batchDeleteEntries(ctx(), {"paid"}).notice;
  // Even with nothing deleted, the notice is issued with a count of 0 and the skip follows.
  EXPECT_EQ(none.params, (nlohmann::json{{"count", 0}}));
  EXPECT_EQ(none.then.at(0).params, (nlohmann::json{{"count", 1}}));
}

TEST_F(EntriesTest, BatchMoveChangesOpenEntriesAndClearsTheirActivity) {
  for (const char* id : {"e1", "e2"}) {
    auto e = entry(id, nine_, kHour);
    e.activityId = "a";
    put(e);
  }
  put(invoiced(entry("paid", nine_, kHour)));
  clock_ += kHour;
  // Moving open entries to q clears their activity, as a single update does; the invoiced one is
  // skipped and stays on p.
  const auto moved = batchUpdateEntries(ctx(), {"e1", "e2", "paid"}, {{"projectId", "q"}});
  EXPECT_EQ(moved.value.changed.size(), 2u);
  EXPECT_EQ(moved.value.skipped, 1);
  EXPECT_EQ(moved.notice.key, "entries.notices.batchUpdated");
  EXPECT_EQ(moved.notice.then.at(0).key, "entries.notices.skipped");
  for (const char* id : {"e1", "e2"}) {
    const auto e = stored(id);
    EXPECT_EQ(e->projectId, "q");
    EXPECT_FALSE(e->activityId);
    EXPECT_EQ(e->updatedAt, clock_);
  }
  EXPECT_EQ(stored("paid")->projectId, "p");

  const auto withActivity =
      batchUpdateEntries(ctx(), {"e1"}, {{"projectId", "p"}, {"activityId", "a"}});
  EXPECT_EQ(stored("e1")->activityId, "a");
  EXPECT_EQ(withActivity.notice.key, "entries.notices.batchUpdated");

  // e1 is on p and e2 on q: one activity cannot fit both, so neither changes, not even e1,
  // which comes first and fits.
  const auto beforeRefusal = model::serializeState(state());
  expectRefused(
      [&] {
        batchUpdateEntries(ctx(), {"e1", "e2"}, {{"activityId", "a"}, {"billable", false}});
      },
      "errors.activityProjectMismatch");
  // The refusal leaves the state byte for byte as it was.
  EXPECT_EQ(model::serializeState(state()), beforeRefusal);
  // The billable half of the refused patch was not applied either.
  EXPECT_TRUE(stored("e1")->billable);
  expectRefused(
      [&] {
        batchUpdateEntries(ctx(), {"e1"}, {{"projectId", "gone"}});
      },
      "errors.projectNotFound");
  const auto before = model::serializeState(state());
  // A note is not a field the batch changes, so nothing is changed and the state stays the same.
  EXPECT_TRUE(batchUpdateEntries(ctx(), {"e1"}, {{"note", "x"}}).value.changed.empty());
  EXPECT_EQ(model::serializeState(state()), before) << "a patch without known fields";
}

TEST_F(EntriesTest, AnOrphanedInvoiceFlagCanBeCleared) {
  tracker_->change([](model::State& s) {
    s.invoices.emplace_back(model::Json{{"id", "inv"}, {"number", "1"}, {"status", "issued"}});
  });
  // billed points at an invoice that exists, orphan at one the state lacks.
  put(invoiced(entry("billed", nine_, kHour), "inv"));
  put(invoiced(entry("orphan", nine_, kHour), "deleted-invoice"));
  auto external = invoiced(entry("external", nine_, kHour));
  external.invoiceId.reset();
  // With no invoice id, the external lock alone keeps the entry locked.
  external.externalLock = true;
  put(external);
  expectRefused([&] { clearOrphanInvoiceFlag(ctx(), "billed"); }, "errors.entryInvoicedLocked");
  expectRefused([&] { clearOrphanInvoiceFlag(ctx(), "external"); }, "errors.entryInvoicedLocked");
  // Only the orphan is cleared: flag and invoice id go, and updatedAt is set.
  const auto cleared = clearOrphanInvoiceFlag(ctx(), "orphan").value;
  EXPECT_FALSE(cleared.invoiced);
  EXPECT_FALSE(cleared.invoiceId);
  EXPECT_EQ(cleared.updatedAt, clock_);
}

// An entry lasting centuries against a series that runs until the year 9999: the check stops
// at the first occurrence instead of walking the centuries.
TEST_F(EntriesTest, TheLongestEntriesAreCheckedUpToTheFirstOccurrence) {
  const Ms seriesStart = localMs(2026, 6, 3, 12);
  put(testing::series("s", seriesStart, kHour, model::RepeatFreq::Weekdays, {}, "9999-12-31"));
  // 366 days in milliseconds.
  const Ms year = 366LL * 24 * kHour;
  // Starting an hour before the first occurrence, this entry overlaps it at 12:00–13:00, and the
  // refusal names that occurrence.
  expectRefused([&] { add(fields(seriesStart - kHour, year)); }, "errors.entryOnBlockedArea",
                {{"range", text::formatDate(seriesStart, "en") + ", 12:00 PM\u20131:00 PM"}});
  // This one spans a year and ends exactly at the series start; touching is accepted, so the check
  // ends without walking the series.
  EXPECT_NO_THROW(add(fields(seriesStart - year, year)));
}

}  // namespace
}  // namespace tikra::tracking
