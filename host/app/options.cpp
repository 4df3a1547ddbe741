/*
 * Turns the argument list into Options in one left-to-right pass that stops at the first error,
 * then checks the one rule that links two options; usageText returns the fixed help text.
 */
#include "host/app/options.h"

namespace tikra::app {

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  auto& options = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // takeValue consumes the next argument as the folder and moves i past it; any non-empty
    // argument is taken, even one starting with "--", while an empty or absent one leaves the
    // target unset and records the error.
    auto takeValue = [&](std::optional<std::filesystem::path>& target) {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        parsed.error = arg + " needs a folder";
        return;
      }
      target = arguments[++i];
    };
    if (arg == "--serve") {
      options.serve = true;
    } else if (arg == "--data-dir") {
      takeValue(options.dataDir);
    } else if (arg == "--self-check") {
      takeValue(options.selfCheckDir);
    } else if (arg == "--self-check-crashes") {
      // i moves past the count whether or not it is valid; with no next argument, the empty string
      // fails the check below.
      const std::string count = i + 1 < arguments.size() ? arguments[++i] : "";
      // Exactly one character from '1' to '9' is accepted, so "0", "10" and "3x" all fail.
      if (count.size() != 1 || count[0] < '1' || count[0] > '9') {
        parsed.error = arg + " needs a count from 1 to 9";
      } else {
        options.selfCheckCrashes = count[0] - '0';
      }
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      parsed.error = "unknown option " + arg;
    }
    // Options set before the error stay in the result, and later arguments are not looked at.
    if (!parsed.error.empty()) return parsed;
  }
  // This check runs after the loop, so the order does not matter: "--self-check-crashes 2
  // --self-check out" is accepted.
  if (options.selfCheckCrashes > 0 && !options.selfCheckDir) {
    parsed.error = "--self-check-crashes needs --self-check";
  }
  return parsed;
}

std::string usageText() {
  return "Usage: tikranext [--serve] [--data-dir DIR] [--self-check DIR [--self-check-crashes N]]\n"
         "       tikranext [--data-dir DIR] [--workspace NAME|ID] COMMAND [ARGS]\n"
         "  COMMAND           work on the data from the command line: status, start, stop, add,\n"
         "                    log, report, projects, workspaces, import, help\n"
         "  --serve           serve the app on 127.0.0.1 for a browser (default without a "
         "display)\n"
         "  --data-dir DIR    keep the data in DIR instead of the per-user data folder\n"
         "  --self-check DIR  open the window, write a report and a screenshot into DIR, exit\n"
         "  --self-check-crashes N\n"
         "                    during the self-check, crash the page's process N times and\n"
         "                    report how the window recovered\n"
         "  --version         print the version\n";
}

}  // namespace tikra::app
