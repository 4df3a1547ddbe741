// How the command line writes results: aligned tables for people on a terminal (the header in
// bold when colour is on), CSV or JSON for scripts. Without --format a terminal gets a table and
// a pipe gets CSV. Colour only when stdout is a terminal and NO_COLOR is unset (Io::colour).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/state.h"
#include "host/cli/command_line.h"

namespace tikra::cli {

// A mistake in how the command was called: exit status 2 with the message and a hint to --help.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Format { Table, Csv, Json };

// --format, else table on a terminal and CSV otherwise. Throws UsageError for another value.
Format formatOf(const Invocation& call, const Io& io);

struct Column {
  std::string title;
  bool right = false;  // numbers line up on the right
};
using Rows = std::vector<std::vector<std::string>>;

void printTable(Io& io, const std::vector<Column>& columns, const Rows& rows);
// Comma-separated, a header line first; a field is quoted when it holds a comma, a quote or a
// line break, and one that starts like a formula gets a leading apostrophe.
void printCsv(Io& io, const std::vector<Column>& columns, const Rows& rows);
// An array of objects, one member per column (titles as keys); `numeric` columns as numbers.
void printJson(Io& io, const std::vector<Column>& columns, const Rows& rows,
               const std::vector<bool>& numeric);

// "h:mm:ss", hours not limited to a day.
std::string clockDuration(model::Ms ms);
// Hours with two decimals ("1.50").
std::string decimalHours(model::Ms ms);
// "YYYY-MM-DD HH:MM" on the local clock.
std::string localStamp(model::Ms ms);

}  // namespace tikra::cli
