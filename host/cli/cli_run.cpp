/*
 * Runs one command line: parses the arguments, answers --help, runs the named command, and turns
 * whatever it throws into a message on stderr and an exit status. A parse error or a UsageError
 * gives 2 with a pointer to help. A UserError or any other exception gives 1.
 */
#include <ostream>

#include "core/store/storage_errors.h"
#include "core/text/user_error_text.h"
#include "core/util/user_error.h"
#include "host/cli/cli_commands.h"
#include "host/cli/cli_help.h"
#include "host/cli/cli_names.h"
#include "host/cli/cli_output.h"
#include "host/cli/cli_session.h"

namespace tikra::cli {

int runCommandLine(const std::vector<std::string>& arguments, Io& io) {
  const auto parsed = parseInvocation(arguments);
  const auto& call = parsed.invocation;
  if (!parsed.error.empty()) {
    io.err << "tikranext: " << parsed.error << "\nRun tikranext "
           << (call.command.empty() ? "help" : call.command + " --help") << " for usage.\n";
    return 2;
  }
  if (call.help) {
    const auto* entry = findCommand(call.command);
    // "help --help", or a command that findCommand does not know, gets the overview text.
    io.out << (entry && entry->name != "help" ? commandHelp(*entry) : overviewText());
    return 0;
  }
  try {
    return findCommand(call.command)->run(call, io);
  } catch (const UsageError& e) {
    io.err << "tikranext " << call.command << ": " << e.what() << "\nRun tikranext " << call.command
           << " --help for usage.\n";
    return 2;
  } catch (const UserError& refused) {
    // A refusal is written in the data folder's interface language. It falls back to English when
    // the folder cannot be resolved or read.
    std::string language = "en";
    try {
      language = languageOf(dataFolder(call));
    } catch (const std::exception&) {
      // The data folder cannot tell: the refusal is still worth reading in English.
    }
    io.err << "tikranext " << call.command << ": " << text::userErrorText(refused, language)
           << '\n';
    return 1;
  } catch (const std::exception& e) {
    io.err << "tikranext " << call.command << ": " << e.what() << '\n';
    return 1;
  }
}

}  // namespace tikra::cli
