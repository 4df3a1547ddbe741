// The texts made from the command table (command_line.h): the overview, each command's --help,
// the man page (roff) and the bash completion script.
#pragma once

#include <string>

#include "host/cli/command_line.h"

namespace tikra::cli {

std::string overviewText();
std::string commandHelp(const CommandEntry& entry);
std::string manPage();
std::string bashCompletion();

}  // namespace tikra::cli
