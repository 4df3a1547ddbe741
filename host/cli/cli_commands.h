// The subcommands, each run on a parsed invocation (command_line.h). They answer the exit
// status: 0 done, 1 refused or failed (the reason on stderr, in the user's language where the
// core gave it), 2 a usage error. `status` answers 1 when no timer runs.
#pragma once

#include "host/cli/command_line.h"

namespace tikra::cli {

int runStatus(const Invocation& call, Io& io);
int runStart(const Invocation& call, Io& io);
int runStop(const Invocation& call, Io& io);
int runAdd(const Invocation& call, Io& io);
int runLog(const Invocation& call, Io& io);
int runReport(const Invocation& call, Io& io);
int runProjects(const Invocation& call, Io& io);
int runWorkspaces(const Invocation& call, Io& io);
int runImport(const Invocation& call, Io& io);
int runHelp(const Invocation& call, Io& io);

// Runs the command line `arguments` (without the program name) and answers its exit status.
int runCommandLine(const std::vector<std::string>& arguments, Io& io);

}  // namespace tikra::cli
