// The subcommands of the program's command line (`tikranext start …`, `tikranext log …`): their
// table, and reading an argument list against it. The same table makes `--help`, the man page
// and the bash completion, so they never disagree with what is accepted.
// Global options, before or after the subcommand: --data-dir DIR, --workspace NAME|ID, --help.
// A subcommand's options take their value as the next argument (`--from today`) or after "="
// (`--from=today`); "--" ends the options. Unknown options, missing values and a wrong number of
// arguments are usage errors (exit status 2), never ignored.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/safety/secret.h"

namespace tikra::cli {

struct OptionEntry {
  std::string_view name;   // "--from"
  std::string_view value;  // what the value is ("DATE"); empty for a flag
  std::string_view help;
  bool repeats = false;
};

struct Invocation {
  std::string command;
  std::vector<std::string> arguments;
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  std::set<std::string, std::less<>> flags;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::string> workspace;
  bool help = false;

  std::optional<std::string> value(std::string_view option) const;
  bool flag(std::string_view option) const { return flags.contains(option); }
};

// Where a command writes: stdout and stderr, and whether stdout is a terminal that takes colour;
// and where it gets the password when the data is locked (cli_password.h in the program).
struct Io {
  std::ostream& out;
  std::ostream& err;
  bool terminal = false;
  bool colour = false;
  std::function<safety::Secret()> askPassword;
};

struct CommandEntry {
  std::string_view name;
  std::string_view synopsis;  // after "tikranext <name> "
  std::string_view summary;   // one line
  std::string_view details;   // paragraphs for --help and the man page; may be empty
  std::vector<OptionEntry> options;
  int leastArguments = 0;
  int mostArguments = 0;
  std::function<int(const Invocation&, Io&)> run;
};

const std::vector<CommandEntry>& commandTable();
const CommandEntry* findCommand(std::string_view name);
const std::vector<OptionEntry>& globalOptions();

// Whether the arguments name a subcommand (else the program starts as it always did).
bool namesCommand(const std::vector<std::string>& arguments);

struct ParsedInvocation {
  Invocation invocation;
  std::string error;  // a usage error; empty when valid
};
ParsedInvocation parseInvocation(const std::vector<std::string>& arguments);

}  // namespace tikra::cli
