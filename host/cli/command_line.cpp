/*
 * Builds the fixed subcommand table once and reads an argument list against it. makeTable gives
 * each entry its synopsis, help text, options, argument bounds and handler. commandTable keeps
 * that table in a function-local static, and findCommand and parseInvocation search it.
 * namesCommand only decides whether the arguments name a subcommand at all. parseInvocation then
 * walks them left to right, fills an Invocation and stops at the first usage error. Global options
 * are recognised before command options and may appear anywhere, even before the command name.
 */
#include "host/cli/command_line.h"

#include <algorithm>

#include "host/cli/cli_commands.h"

namespace tikra::cli {
namespace {

// Shared as the details text of both log and report, so the two commands describe their filters in
// the same words.
constexpr std::string_view kFilterDetails =
    "DATE is YYYY-MM-DD, today, yesterday, week, last-week, month, last-month, a month YYYY-MM "
    "or a week YYYY-Www; --from takes its first day, --to its last. Project, activity and "
    "customer names match as the search does (case and accents ignored, a part of the name is "
    "enough when it fits only one).";

// Returns a fresh vector on each call, so report can append --by to its own copy without log
// gaining that option.
std::vector<OptionEntry> filterOptions() {
  return {{"--from", "DATE", "first day (default: everything)"},
          {"--to", "DATE", "last day"},
          {"--project", "NAME", "only this project"},
          {"--activity", "NAME", "only this activity"},
          {"--customer", "NAME", "only this customer's projects"},
          {"--search", "TEXT", "only entries whose note or names contain TEXT"},
          {"--format", "table|csv|json",
           "output format (default: table on a terminal, csv otherwise)"}};
}

std::vector<CommandEntry> makeTable() {
  auto report = filterOptions();
  report.push_back({"--by", "KEYS",
                    "comma-separated sums by day, week, month, project, activity, customer "
                    "(default: project)"});
  // Each entry lists name, synopsis, summary, details, options, the least and most positional
  // arguments, and the handler. For example, start accepts 1 to 2 arguments (PROJECT, optional
  // NOTE), and import accepts exactly 2 (FORMAT FILE). The repeats flag set on --map and --column
  // lets parseInvocation accept those options several times.
  return {
      {"status",
       "[--json]",
       "show the running timer; exit status 0 while one runs, 1 otherwise",
       "",
       {{"--json", "", "print it as JSON"}},
       0,
       0,
       runStatus},
      {"start",
       "PROJECT [NOTE] [--activity NAME]",
       "start the timer on a project",
       "Refused while a timer runs or in a blocked area, as in the window.",
       {{"--activity", "NAME", "the activity (default: the project's default)"}},
       1,
       2,
       runStart},
      {"stop", "", "stop the running timer into an entry", "", {}, 0, 0, runStop},
      {"add",
       "PROJECT --from TIME (--to TIME | --duration D) [NOTE] [--activity NAME]",
       "add a time entry",
       "TIME is \"YYYY-MM-DD HH:MM[:SS]\", \"YYYY-MM-DDTHH:MM[:SS]\" (with Z or an offset for "
       "UTC), or \"HH:MM\" today. D is a duration as the window takes it: 2:30, 2h 30m, 1,5h, "
       "90m, 1.5 (hours) or 90 (minutes).",
       {{"--from", "TIME", "start"},
        {"--to", "TIME", "end"},
        {"--duration", "D", "length instead of an end"},
        {"--activity", "NAME", "the activity"}},
       1,
       2,
       runAdd},
      {"log", "[FILTERS] [--format table|csv|json]", "list time entries, oldest first",
       kFilterDetails, filterOptions(), 0, 0, runLog},
      {"report", "[FILTERS] [--by KEYS] [--format table|csv|json]", "sum time entries",
       kFilterDetails, report, 0, 0, runReport},
      {"projects",
       "[--format table|csv|json]",
       "list the projects",
       "",
       {{"--format", "table|csv|json", "output format"}},
       0,
       0,
       runProjects},
      {"workspaces",
       "[--format table|csv|json]",
       "list the workspaces",
       "",
       {{"--format", "table|csv|json", "output format"}},
       0,
       0,
       runWorkspaces},
      {"import",
       "FORMAT FILE [--dry-run] [--map TAG=PROJECT[:ACTIVITY]]... "
       "[--column FIELD=HEADER]... [--default-project NAME]",
       "import entries from another time tracker's export",
       "FORMAT is timew (the JSON of `timew export`), toggl or clockify (their detailed-report "
       "CSV), or csv (columns project, start, end or duration, note; optional activity, "
       "customer, billable). All entries are stored at once or none; entries with the same "
       "project, start and duration as a stored one are skipped and counted. timew tags: the "
       "first names the project, the second the activity, unless --map names a tag's project. "
       "Run with --dry-run first to see what would be created.",
       {{"--dry-run", "", "check and count, store nothing"},
        {"--map", "TAG=PROJECT[:ACTIVITY]", "timew: what a tag stands for", true},
        {"--column", "FIELD=HEADER", "csv: the header of a field", true},
        {"--default-project", "NAME", "the project of records that name none"}},
       2,
       2,
       runImport},
      {"help",
       "[COMMAND | --man | --completion bash]",
       "show help, the man page or completion",
       "",
       {{"--man", "", "print the man page (roff)"},
        {"--completion", "SHELL", "print the completion script for SHELL (bash)"}},
       0,
       1,
       runHelp},
  };
}

// A lone "-" is only one character long, so it counts as a positional argument, while "--" and
// "-h" count as options.
bool startsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

// Yields the last value stored for the option; a missing key or an empty list gives nullopt.
// Non-repeating options are refused on a second use, so "last" only matters for repeating ones,
// whose full list is in values.
std::optional<std::string> Invocation::value(std::string_view option) const {
  const auto found = values.find(option);
  if (found == values.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

// Built on the first call and shared afterwards, so the pointers findCommand returns stay valid
// for the rest of the program.
const std::vector<CommandEntry>& commandTable() {
  static const auto table = makeTable();
  return table;
}

// Exact match only: a prefix such as "sta" finds nothing and yields nullptr.
const CommandEntry* findCommand(std::string_view name) {
  for (const auto& entry : commandTable()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Used for help output; parseInvocation and namesCommand test these option names literally, so a
// change here must be mirrored there.
const std::vector<OptionEntry>& globalOptions() {
  static const std::vector<OptionEntry> options = {
      {"--data-dir", "DIR", "the data folder (default: the per-user data folder)"},
      {"--workspace", "NAME|ID", "work in this workspace instead of the one the window opens"},
      {"--help", "", "show help"},
  };
  return options;
}

// Stops at the first deciding argument. A bare word means a command. --data-dir and --workspace
// skip their following value, and their "=" forms are passed over. Any other option means no
// command. For example, ["--data-dir", "x", "log"] skips x, sees log and gives true; ["--serve"]
// and [] give false. The word is not checked against the table, so an unknown one still reaches
// parseInvocation, which reports it.
bool namesCommand(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const auto& arg = arguments[i];
    if (arg == "--data-dir" || arg == "--workspace") {
      // Skips the option's value, so a folder name such as "log" is not taken for a command.
      ++i;
    } else if (!startsOption(arg)) {
      return true;
    } else if (!arg.starts_with("--data-dir=") && !arg.starts_with("--workspace=")) {
      // The window's own options (--serve, --self-check, --help, …) stay its own.
      return false;
    }
  }
  return false;
}

// The first non-option word must be a known command, and later ones become its arguments. The loop
// condition ends the walk as soon as an error is set, so only the first usage error is reported.
ParsedInvocation parseInvocation(const std::vector<std::string>& arguments) {
  ParsedInvocation parsed;
  auto& call = parsed.invocation;
  const CommandEntry* entry = nullptr;
  bool onlyArguments = false;
  for (std::size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
    const auto& arg = arguments[i];
    // After "--", even words that look like options are positional.
    if (onlyArguments || !startsOption(arg)) {
      if (entry) {
        call.arguments.push_back(arg);
      } else if ((entry = findCommand(arg))) {
        call.command = arg;
      } else {
        parsed.error = "unknown command " + arg;
      }
      continue;
    }
    if (arg == "--") {
      onlyArguments = true;
      continue;
    }
    // Accepted before or after the command; without a command it still returns without the "no
    // command given" error.
    if (arg == "--help" || arg == "-h") {
      call.help = true;
      continue;
    }
    // Splits at the first "=": "--from=today" gives name "--from" and value "today", while
    // "--from=" gives an empty inline value.
    const auto equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> inlineValue;
    if (equals != std::string::npos) inlineValue = arg.substr(equals + 1);
    // Prefers the inline value. Otherwise it consumes the next argument by advancing i, whatever
    // it looks like, so "--from --to" takes "--to" as the value of --from.
    auto takeValue = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < arguments.size()) return arguments[++i];
      parsed.error = name + " needs a value";
      return std::nullopt;
    };
    // Global options work on either side of the command; giving one twice keeps the later value.
    if (name == "--data-dir" || name == "--workspace") {
      const auto value = takeValue();
      if (!value) continue;
      // An empty value, from "--data-dir=" or an empty next argument, sets the error, which ends
      // the loop on its next test.
      if (value->empty()) parsed.error = name + " needs a value";
      if (name == "--data-dir") call.dataDir = *value;
      if (name == "--workspace") call.workspace = *value;
      continue;
    }
    // Options are looked up only in the command's own list, so before the command name any
    // non-global option is unknown.
    const OptionEntry* option = nullptr;
    if (entry) {
      const auto found = std::find_if(entry->options.begin(), entry->options.end(),
                                      [&](const OptionEntry& o) { return o.name == name; });
      if (found != entry->options.end()) option = &*found;
    }
    if (!option) {
      parsed.error = "unknown option " + name + (entry ? " for " + call.command : "");
    } else if (option->value.empty()) {
      // A flag written as "--dry-run=x" is an error rather than silently ignoring the value.
      if (inlineValue) parsed.error = name + " takes no value";
      call.flags.insert(name);
    } else if (const auto value = takeValue()) {
      auto& values = call.values[name];
      // Non-repeating options fail on their second value; repeating ones collect every value in
      // order.
      if (!values.empty() && !option->repeats) parsed.error = name + " given twice";
      values.push_back(*value);
    }
  }
  // Help skips the argument count checks, so "start --help" works without PROJECT.
  if (!parsed.error.empty() || call.help) return parsed;
  if (!entry) {
    parsed.error = "no command given";
  } else if (static_cast<int>(call.arguments.size()) < entry->leastArguments) {
    parsed.error = call.command + " needs " + std::string(entry->synopsis);
  } else if (static_cast<int>(call.arguments.size()) > entry->mostArguments) {
    parsed.error = "too many arguments for " + call.command;
  }
  return parsed;
}

}  // namespace tikra::cli
