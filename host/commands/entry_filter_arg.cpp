/*
 * Turns a command's `filter` object into a TimesheetFilter; the kind chooses between the timesheet
 * and the statistics period parser, and decides whether `search` is read.
 */
#include "host/commands/entry_filter_arg.h"

#include "host/commands/core_commands.h"

namespace tikra::commands {

tracking::TimesheetFilter entryFilterArg(const bridge::Call& call, EntryFilterKind kind) {
  const bool statistics = kind == EntryFilterKind::Statistics;
  // The filter's members are read through a bridge::Args built from the command's name and the
  // filter object, so get and optional work on them as on top-level arguments.
  const bridge::Args args(call.args.command(), call.args.get<bridge::Json>("filter"));
  tracking::TimesheetFilter filter;
  const auto period = args.get<std::string>("period");
  if (period == "custom") {
    // Custom periods clear `period` and use from/to, which become empty strings when absent.
    filter.period.reset();
    filter.firstDay = args.optional<std::string>("from").value_or("");
    filter.lastDay = args.optional<std::string>("to").value_or("");
  } else {
    filter.period =
        statistics ? tracking::parseEvaluationPeriod(period) : tracking::parsePeriod(period);
    if (!filter.period) {
      throw invalidArgument(
          call, "filter",
          statistics ? "period: expected today, week, month, quarter, year, all or custom"
                     : "period: expected today, week, month, all or custom");
    }
  }
  filter.project = args.get<std::string>("project");
  filter.customer = args.get<std::string>("customer");
  filter.activity = args.get<std::string>("activity");
  const auto status = tracking::parseStatusFilter(args.get<std::string>("status"));
  if (!status) throw invalidArgument(call, "filter", "status: expected all, open or invoiced");
  filter.status = *status;
  // Statistics filters never read `search`, so filter.search keeps its default.
  if (!statistics) filter.search = args.get<std::string>("search");
  return filter;
}

}  // namespace tikra::commands
