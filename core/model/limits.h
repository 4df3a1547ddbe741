// What an operation accepts from its caller: the longest text of every field, the range of every
// number, the values of every choice and the span of every point in time, in one table
// (limits.cpp) that every operation checks its input against before it changes anything.
// Normalisation repairs a stored document; an operation refuses instead, so that nothing a user
// typed is cut, clamped or replaced in silence, and nothing that would break a later sum, list or
// page is stored. Refusals are tikra::UserError with an `errors.*` key; a `field` param names the
// member's label (errors.fields.<field>), which the message shows in the user's language.
// Only the members a caller sends are checked, so values stored before a limit existed stay
// usable. Texts count UTF-16 units, as the page's input fields do; trimmed fields are measured
// as they will be stored. docs/data-model.md lists every limit with its reason.
#pragma once

#include <string_view>

#include "core/model/state.h"

namespace tikra::limits {

// Points in time: from the epoch to the last moment whose local date has a four-digit year in
// every time zone (9999-12-30T23:59:59.999Z).
inline constexpr model::Ms kEarliestInstant = 0;
inline constexpr model::Ms kLatestInstant = 253402214399999;
inline constexpr int kEarliestYear = 1970;
inline constexpr int kLatestYear = 9999;

// A time entry lasts longer than 0 ms and at most a year (366 days).
inline constexpr int kLongestEntryDays = 366;
inline constexpr model::Ms kLongestEntryMs = kLongestEntryDays * 86400000LL;

// A blocked area lasts from a minute to a day and carries a label of at most 80 characters.
inline constexpr model::Ms kShortestBlockedAreaMs = 60000;
inline constexpr model::Ms kLongestBlockedAreaMs = 86400000;
inline constexpr int kBlockedAreaLabelUnits = 80;

// A workspace's name, with white space collapsed and trimmed.
inline constexpr int kWorkspaceNameUnits = 80;

// The workday: minutes since midnight on a 15-minute grid, at least one step long.
inline constexpr int kWorkdayStep = 15;
inline constexpr int kMinutesPerDay = 1440;
inline constexpr int kLatestWorkdayStart = kMinutesPerDay - kWorkdayStep;

// Ranges the data model gives: items on the invoice's first page, days between backup reminders.
inline constexpr int kFewestInlineItems = 1;
inline constexpr int kMostInlineItems = 20;
inline constexpr int kFewestReminderDays = 1;
inline constexpr int kMostReminderDays = 365;

// The records whose members operations take, each with its own rules.
enum class Record {
  Project,
  Activity,
  Customer,
  Company,
  Settings,
  Timer,
  Entry,
  BlockedArea,
  Workspace,
};

// Checks every member of `object` that `record` has a rule for; members without a rule (ids,
// flags, references) are the operation's own business.
void checkMembers(Record record, const model::Json& object);
// One member passed on its own, such as a name given as an argument.
void checkMember(Record record, std::string_view member, const model::Json& value);

// Settings whose members depend on each other, checked on the merged settings: the earliest
// time of the time lists not after the latest (errors.timeRangeInverted), the workday at least
// one step long (errors.workdayTooShort).
void checkSettingsTogether(const model::Json& settings);

// A point in time a caller sends: a number, or a numeric text, inside the range above.
// errors.invalidDateTime for anything else; errors.dateOutOfRange {from, to} outside the range.
model::Ms instant(const model::Json* value);

// A time entry's duration: errors.invalidDuration unless a number above 0;
// errors.durationTooLong {days} beyond a year.
model::Ms entryDuration(const model::Json* value);

}  // namespace tikra::limits
