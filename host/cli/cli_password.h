// The password a command line invocation opens locked data with. It is never taken as an
// argument (the process list and the shell history would keep it). On a terminal the prompt goes
// to stderr and the typed characters are not echoed (termios), and the terminal is put back even
// when the user interrupts. From anything else (a pipe, a file) one line of stdin is read, so a
// script can hand over a password it fetched from a keyring without it showing anywhere.
// The bytes go straight into a safety::Secret; every buffer that held them is wiped.
#pragma once

#include <ostream>

#include "core/safety/secret.h"

namespace tikra::cli {

safety::Secret readPassword(std::ostream& prompt);

}  // namespace tikra::cli
