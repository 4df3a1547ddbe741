// The timesheet as a CSV file for spreadsheets and other tools. Its header and its rate rule
// are a format other programs read, so they stay as they are:
//   UTF-8 with a byte order mark; lines end with a line feed (none after the last); fields are
//   separated by ";" and each is enclosed in double quotes, inner double quotes doubled.
//   Header: date;start;duration_hours;duration_minutes;customer;project;activity;description;
//   billable;invoiced;invoice_number;hourly_rate;amount_net
//   date YYYY-MM-DD and start HH:MM:SS on the local clock; hours with 4 decimals; whole minutes
//   (rounded half up); names and the note as the timesheet row has them; true/false; the number
//   of the entry's invoice (empty when none or unknown); the rate: the activity's own rate when
//   it has one, else the project's (so it can differ from an invoice, which prices by the
//   project's rate); the net amount: hours × that rate for billable entries, else 0.
//   Decimals are rounded half up on the exact binary value (JavaScript's toFixed: 1.5 h × 12.25
//   gives 18.38), written with the language's decimal separator and without grouping.
//   Text fields (names, note, invoice number) that start with "=", "+", "-", "@", a tab or a
//   carriage return get a leading apostrophe, so a spreadsheet never reads them as a formula.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/state.h"
#include "core/tracking/timesheet_row.h"

namespace tikra::tracking {

inline constexpr std::string_view kCsvMediaType = "text/csv;charset=utf-8";

// "tikranext-timesheet-<today's local date>.csv".
std::string timesheetCsvName(model::Ms now);

// The file for `entries` (in their order), rows made by `rows` of `state`.
std::string timesheetCsv(const model::State& state, const TimesheetRows& rows,
                         const std::vector<const model::Entry*>& entries,
                         std::string_view language);

}  // namespace tikra::tracking
